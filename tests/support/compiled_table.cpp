#include "support/compiled_table.h"

#include "document/effect_document.h"
#include "flow/random_generator.h"
#include "support/document_io.h"
#include "support/memory_stream.h"
#include "support/stdout_capture.h"

TableRequest RequestOf(const TableRun& run) {
  TableRequest request;
  request.tableWidth = run.tableWidth;
  request.tableHeight = run.tableHeight;
  request.format = static_cast<TableFormat>(run.format);
  request.tableName = run.tableName;
  request.outOfBounds = static_cast<OutOfBoundsMode>(run.outOfBounds);
  request.mapX = run.mapX;
  request.mapY = run.mapY;
  request.blend = run.blend;
  return request;
}

CompiledTable CompileToMemory(EffectDocument& document, const TableRun& run) {
  MemoryStream out;
  CompiledTable result;
  StdoutCapture capture;
  result.written = document.CompileTable(out.stream(), RequestOf(run), EngineOptions{});
  result.progress = capture.Finish();
  result.randomState = document.tracer().random.state();
  result.bytes = out.Finish();
  return result;
}

CompiledTable CompileEffect(const EffectRecipe& recipe, const TableRun& run, uint32_t randomState) {
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(recipe));
  document.tracer().random = flow::Random(randomState);
  return CompileToMemory(document, run);
}
