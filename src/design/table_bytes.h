#pragma once

#include <string>

#include "table/table_compiler.h"
#include "table/table_progress.h"

class EffectDocument;

// Leaves in `bytes` the translation table of `document` for `request`, byte for byte what
// flowtab writes for the same effect and options; false when the table could not be held in
// memory. The caller holds an EngineGuard. Each row written is reported to `progress`.
bool CompileTableBytes(EffectDocument& document, const TableRequest& request, std::string& bytes,
                       TableProgress& progress);
