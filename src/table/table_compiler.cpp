// The table compiler: the table of an element set through the table engine, with the engine's
// settings from the environment and the progress text on standard output.

#include "table/table_compiler.h"

#include <cstdio>

#include "table/cell_mapping.h"
#include "table/console_progress.h"
#include "table/engine_environment.h"
#include "table/table_engine.h"
#include "table/table_file_sink.h"
#include "table/table_layout.h"

namespace {

CellMapping MappingOf(const TableRequest& request, const TableLayout& layout) {
  return CellMapping{request.outOfBounds, layout.width, layout.height, request.mapX, request.mapY};
}

TableLayout LayoutOf(const TableRequest& request) {
  return TableLayout::For(request.format, request.tableWidth, request.tableHeight, request.blend);
}

}  // namespace

bool CompileTable(std::FILE* out, const TableRequest& request, const CompileSettings& settings,
                  ElementSet& elements, Vec2& point) {
  ConsoleProgress progress;
  return CompileTable(out, request, settings, elements, point, progress);
}

bool CompileTable(std::FILE* out, const TableRequest& request, const CompileSettings& settings,
                  ElementSet& elements, Vec2& point, TableProgress& progress) {
  const TableLayout layout = LayoutOf(request);
  TableFileSink sink(out, layout, request.tableName);
  const EngineOutcome outcome = RunTableEngine(elements, settings, MappingOf(request, layout), sink,
                                               progress, engine_environment::Options());
  if (outcome.computedAny) point = outcome.lastPoint;
  return outcome.complete;
}

std::vector<TableCell> CompileCells(const TableRequest& request, const CompileSettings& settings,
                                    ElementSet& elements) {
  return CompileCells(elements, settings, MappingOf(request, LayoutOf(request)),
                      engine_environment::Options());
}
