/*
 * Turns a recipe into engine input: the settings are copied from its fields, while the elements
 * are written out as record bytes and read back.
 */
#include "support/engine_inputs.h"

#include <stdexcept>
#include <string>

#include "base/binary_reader.h"

namespace {

Rect DomainOf(const EffectRecipe& recipe) {
  return Rect{recipe.domain[DomainSide::kMinX], recipe.domain[DomainSide::kMinY],
              recipe.domain[DomainSide::kMaxX], recipe.domain[DomainSide::kMaxY]};
}

}  // namespace

EngineInputs::EngineInputs(const EffectRecipe& recipe)
    : settings{DomainOf(recipe), recipe.steps, recipe.timeStep, recipe.accuracy, recipe.tolerance} {
  const std::string bytes = BuildElementListBytes(recipe);
  BinaryReader reader(bytes.data(), bytes.size());
  elements.Read(reader);
  // Both checks are needed, because a read can stop early without failing and leave bytes over.
  if (reader.failed() || reader.offset() != bytes.size())
    throw std::runtime_error("the element lists of the recipe do not read back whole");
}
