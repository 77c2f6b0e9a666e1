#pragma once

#include <cstdint>
#include <string>

#include "support/effect_bytes.h"
#include "support/reference_table.h"
#include "table/table_compiler.h"

class EffectDocument;

// One CompileTable call seen from outside: the bytes it wrote, what it printed, whether it
// reported every write as complete, and the document's random generator's state afterwards.
struct CompiledTable {
  std::string bytes;
  std::string progress;
  bool written = false;
  uint32_t randomState = 0;
};

// The request of the table `run` describes (the reference computation's own plain form).
TableRequest RequestOf(const TableRun& run);

// Runs CompileTable on `document` with `run`, writing into memory and capturing standard output.
CompiledTable CompileToMemory(EffectDocument& document, const TableRun& run);

// Loads the effect file `recipe` describes into a new document, puts its random generator at
// `randomState` and compiles it with `run`.
CompiledTable CompileEffect(const EffectRecipe& recipe, const TableRun& run,
                            uint32_t randomState = 1);
