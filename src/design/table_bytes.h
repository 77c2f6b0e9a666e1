#pragma once

#include <string>

#include "table/table_compiler.h"

class EffectDocument;

// Leaves in `bytes` the translation table of `document` for `request`, byte for byte what
// flowtab writes for the same effect and options; false when the table could not be held in
// memory. The engine runs as `engine` says and reports no progress.
bool CompileTableBytes(EffectDocument& document, const TableRequest& request,
                       const EngineOptions& engine, std::string& bytes);
