#pragma once

#include <cstdint>
#include <string>

#include "support/effect_bytes.h"
#include "support/reference_table.h"

class EffectDocument;

// One CompileTable call seen from outside: the bytes it wrote, what it printed, whether it
// reported every write as complete, and the random generator's state afterwards.
struct CompiledTable {
  std::string bytes;
  std::string progress;
  bool written = false;
  uint32_t randomState = 0;
};

// Runs CompileTable on `document` with `run`, writing into memory and capturing standard output.
CompiledTable CompileToMemory(EffectDocument& document, const TableRun& run);

// Loads the effect file `recipe` describes into a new document, puts the random generator at
// `randomState` and compiles it with `run`.
CompiledTable CompileEffect(const EffectRecipe& recipe, const TableRun& run,
                            uint32_t randomState = 1);
