// The table compiler: the table of an element set through the table engine, with the progress
// text on standard output.

#include "table/table_compiler.h"

#include <cstdio>

#include "table/cell_mapping.h"
#include "table/console_progress.h"
#include "table/table_file_sink.h"
#include "table/table_layout.h"

namespace {

// The extents come from the layout, not straight from the request's tableWidth and tableHeight,
// because the format also has a say in them.
CellMapping MappingOf(const TableRequest& request, const TableLayout& layout) {
  return CellMapping{request.outOfBounds, layout.width, layout.height, request.mapX, request.mapY};
}

TableLayout LayoutOf(const TableRequest& request) {
  return TableLayout::For(request.format, request.tableWidth, request.tableHeight, request.blend);
}

}  // namespace

EngineOutcome CompileTable(std::FILE* out, const TableRequest& request, const CompileJob& job,
                           const ElementSet& elements) {
  ConsoleProgress progress;
  return CompileTable(out, request, job, elements, progress);
}

EngineOutcome CompileTable(std::FILE* out, const TableRequest& request, const CompileJob& job,
                           const ElementSet& elements, TableProgress& progress) {
  const TableLayout layout = LayoutOf(request);
  // The sink and the mapping share one layout, so the rows written have the size the cells were
  // computed for.
  TableFileSink sink(out, layout, request.tableName);
  return RunTableEngine(elements, job.settings, MappingOf(request, layout), sink, progress,
                        job.engine, job.random);
}

CompiledCells CompileCells(const TableRequest& request, const CompileJob& job,
                           const ElementSet& elements) {
  // The job is const, so its generator is copied here; the call below advances the copy, which
  // then holds the state after the last cell.
  CompiledCells compiled{{}, job.random};
  // The five arguments select a different overload, so this is no recursion. The mapping is built
  // as in CompileTable, which keeps the cells the same.
  compiled.cells = CompileCells(elements, job.settings, MappingOf(request, LayoutOf(request)),
                                job.engine, compiled.random);
  return compiled;
}
