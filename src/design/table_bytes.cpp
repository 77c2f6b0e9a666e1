#include "design/table_bytes.h"

#include <cstdio>

#include "design/memory_stream.h"
#include "document/effect_document.h"
#include "table/table_progress.h"

bool CompileTableBytes(EffectDocument& document, const TableRequest& request, std::string& bytes) {
  return WriteToMemory(
      [&document, &request](std::FILE* memory) {
        SilentProgress quiet;
        return document.CompileTableTo(memory, request, quiet);
      },
      bytes);
}
