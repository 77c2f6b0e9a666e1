#pragma once

#include <cstdint>
#include <string>

#include "support/effect_bytes.h"
#include "support/reference_table.h"
#include "table/table_compiler.h"

// One table compile seen from outside: the bytes it wrote, what it printed, whether it reported
// every write as complete, and where it left the random generator.
struct CompiledTable {
  std::string bytes;
  std::string progress;
  bool written = false;
  uint32_t randomState = 0;
};

// The request of the table `run` describes (the reference computation's own plain form).
TableRequest RequestOf(const TableRun& run);

// Compiles the table `run` describes for the effect `recipe` describes, the first cell drawing
// from a generator at `randomState`, writing into memory and capturing standard output. The
// engine's inputs come from the recipe as EngineInputs builds them.
CompiledTable CompileEffect(const EffectRecipe& recipe, const TableRun& run,
                            uint32_t randomState = 1);
