#include "design/table_bytes.h"

#include <cstdio>

#include "design/memory_stream.h"
#include "document/effect_document.h"
#include "table/table_progress.h"

bool CompileTableBytes(EffectDocument& document, const TableRequest& request,
                       const EngineOptions& engine, std::string& bytes) {
  return WriteToMemory(
      [&document, &request, &engine](std::FILE* memory) {
        SilentProgress quiet;
        return document.CompileTableTo(memory, request, engine, quiet);
      },
      bytes);
}
