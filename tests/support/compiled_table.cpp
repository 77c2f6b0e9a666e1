#include "support/compiled_table.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "document/effect_document.h"
#include "flow/random_generator.h"
#include "support/document_io.h"
#include "support/stdout_capture.h"

CompiledTable CompileToMemory(EffectDocument& document, const TableRun& run) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  if (out == nullptr) throw std::runtime_error("cannot open a memory stream");
  CompiledTable result;
  StdoutCapture capture;
  result.written = document.CompileTable(out, run.tableWidth, run.tableHeight, run.format,
                                         run.tableName, run.outOfBounds, run.mapX, run.mapY,
                                         run.blend);
  result.progress = capture.Finish();
  result.randomState = flow::RandomState();
  std::fclose(out);
  result.bytes.assign(data, size);
  std::free(data);
  return result;
}

CompiledTable CompileEffect(const EffectRecipe& recipe, const TableRun& run, uint32_t randomState) {
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(recipe));
  flow::SetRandomState(randomState);
  return CompileToMemory(document, run);
}
