#pragma once

#include "flow/element_set.h"
#include "support/effect_bytes.h"
#include "table/compile_settings.h"

// What the table engine takes from an effect, built from a recipe without the effect document:
// the element set reads the recipe's element list records with its own reader, and the
// settings are the recipe's domain, steps, time step, accuracy and tolerance. So the engine's
// tests see the elements exactly as a loaded effect holds them.
struct EngineInputs {
  // Throws when the element set does not read the records whole.
  explicit EngineInputs(const EffectRecipe& recipe);

  ElementSet elements;
  CompileSettings settings;
};
