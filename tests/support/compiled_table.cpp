#include "support/compiled_table.h"

#include "document/effect_document.h"
#include "flow/random_generator.h"
#include "support/document_io.h"
#include "support/memory_stream.h"
#include "support/stdout_capture.h"

CompiledTable CompileToMemory(EffectDocument& document, const TableRun& run) {
  MemoryStream out;
  CompiledTable result;
  StdoutCapture capture;
  result.written =
      document.CompileTable(out.stream(), run.tableWidth, run.tableHeight, run.format,
                            run.tableName, run.outOfBounds, run.mapX, run.mapY, run.blend);
  result.progress = capture.Finish();
  result.randomState = flow::RandomState();
  result.bytes = out.Finish();
  return result;
}

CompiledTable CompileEffect(const EffectRecipe& recipe, const TableRun& run, uint32_t randomState) {
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(recipe));
  flow::SetRandomState(randomState);
  return CompileToMemory(document, run);
}
