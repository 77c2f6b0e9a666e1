#pragma once

#include <string>

#include "base/status.h"
#include "table/table_compiler.h"
#include "table/table_progress.h"

class EffectDocument;

// The one compile of an effect into memory, for the previews and the design page: leaves in
// `bytes` the translation table of `document` for `request`, byte for byte what flowtab writes
// for the same effect and options, and reports no progress. Fails (kOutOfMemory) when the
// table cannot be held in memory; `bytes` is then not a table.
Status CompileTableBytes(EffectDocument& document, const TableRequest& request, std::string& bytes);

// The same, reporting each row written to `progress`.
Status CompileTableBytes(EffectDocument& document, const TableRequest& request, std::string& bytes,
                         TableProgress& progress);
