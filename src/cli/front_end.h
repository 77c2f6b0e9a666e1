#pragma once

#include <string>

#include "table/engine_settings.h"

// The flowtab program: dispatches on the argument words, shows an effect's texts or compiles it
// into a translation table, prints every message on standard output and returns the exit code.
// This is the only place that chooses exit codes. `engine` holds the texts of the engine's
// settings as main found them; an invalid thread count or vector path refuses the compile.
// `tmpdir` is the folder TMPDIR names (empty when unset), for a table's temporary that cannot
// go beside its target.
int RunFlowtab(int argc, const char* const* argv, const EngineSettingTexts& engine,
               const std::string& tmpdir);

// What flowtab prints, with exit code kNotEnoughMemoryExit, when memory runs out.
extern const char kNotEnoughMemoryMessage[];
