/*
 * Compiles a table by letting the document write to a memory stream, whose contents end up in the
 * caller's string.
 */
#include "document/table_bytes.h"

#include <cstdio>

#include "base/memory_stream.h"
#include "document/effect_document.h"

Status CompileTableBytes(EffectDocument& document, const TableRequest& request,
                         std::string& bytes) {
  // Lets both forms share one path; this object only has to last for the call.
  SilentProgress quiet;
  return CompileTableBytes(document, request, bytes, quiet);
}

Status CompileTableBytes(EffectDocument& document, const TableRequest& request, std::string& bytes,
                         TableProgress& progress) {
  const bool compiled = WriteToMemory(
      [&document, &request, &progress](std::FILE* memory) {
        return document.CompileTableTo(memory, request, progress);
      },
      bytes);
  if (compiled) return Status::Ok();
  // Any failure of WriteToMemory is reported with this one code.
  return Status::Failure(StatusCode::kOutOfMemory, "the table does not fit in memory");
}
