/*
 * Points the document's table compilation at a stream that WriteToMemory supplies, so that the
 * code which writes table files also fills `bytes`.
 */
#include "design/table_bytes.h"

#include <cstdio>

#include "design/memory_stream.h"
#include "document/effect_document.h"
#include "table/table_progress.h"

bool CompileTableBytes(EffectDocument& document, const TableRequest& request, std::string& bytes,
                       TableProgress& progress) {
  return WriteToMemory(
      [&document, &request, &progress](std::FILE* memory) {
        return document.CompileTableTo(memory, request, progress);
      },
      bytes);
}
