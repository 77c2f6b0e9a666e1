#pragma once

#include <string>

#include "table/table_compiler.h"

class EffectDocument;

// Leaves in `bytes` the translation table of `document` for `request`, byte for byte what
// flowtab writes for the same effect and options; false when the table could not be held in
// memory. The caller holds an EngineGuard. The compiler's progress lines go nowhere.
//
// This is the one place the designer calls the table compiler: it compiles into a memory stream
// and silences standard output around the call, which is safe because the server prints nothing
// while it serves; compiles run one at a time.
bool CompileTableBytes(EffectDocument& document, const TableRequest& request, std::string& bytes);
