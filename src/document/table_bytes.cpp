#include "document/table_bytes.h"

#include <cstdio>

#include "base/memory_stream.h"
#include "document/effect_document.h"
#include "table/table_progress.h"

Status CompileTableBytes(EffectDocument& document, const TableRequest& request,
                         std::string& bytes) {
  const bool compiled = WriteToMemory(
      [&document, &request](std::FILE* memory) {
        SilentProgress quiet;
        return document.CompileTableTo(memory, request, quiet);
      },
      bytes);
  if (compiled) return Status::Ok();
  return Status::Failure(StatusCode::kOutOfMemory, "the table does not fit in memory");
}
