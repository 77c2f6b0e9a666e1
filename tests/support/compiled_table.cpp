/*
 * Turns a plain table description into a compiler request, runs the compile into memory and
 * gathers what came out of it.
 */
#include "support/compiled_table.h"

#include "flow/random_generator.h"
#include "support/engine_inputs.h"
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

CompiledTable CompileEffect(const EffectRecipe& recipe, const TableRun& run, uint32_t randomState) {
  const EngineInputs inputs(recipe);
  const CompileJob job{inputs.settings, EngineOptions{}, flow::Random(randomState)};
  MemoryStream out;
  CompiledTable result;
  // The capture covers just the compile call, so progress holds nothing printed before or after
  // it.
  StdoutCapture capture;
  const EngineOutcome outcome = CompileTable(out.stream(), RequestOf(run), job, inputs.elements);
  result.progress = capture.Finish();
  result.written = outcome.complete;
  // The final state comes from the outcome, because job is const and keeps the generator it
  // started with.
  result.randomState = outcome.random.state();
  result.bytes = out.Finish();
  return result;
}
