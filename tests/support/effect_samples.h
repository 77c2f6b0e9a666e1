#pragma once

#include <array>
#include <cstdint>

#include "support/effect_bytes.h"

class EffectDocument;
class Modulation;

// An effect that exercises every record: four lists whose kind codes differ from their
// positions (doublets, uniform flows, vortices, sources), several elements each with distinct
// values, envelopes with every field set and centres away from the element, odd reserved words,
// settings and trailer fields away from their defaults, and four texts.
EffectRecipe RichEffectRecipe();

// Long runs of modulated elements of one kind (21 vortices, 10 doublets), each element with its
// own mix of envelope terms (random ones among them) and term constants: more envelopes in a
// run than the lanes evaluate in one pass, and passes where a term is on for some only.
EffectRecipe LongEnvelopeRunsRecipe();

// Stores six flags and 28 doubles (file order) into `modulation`, naming every field, so that a
// test's expectation does not depend on the loader's own field list.
void AssignBlock(Modulation& modulation, const std::array<int32_t, 6>& flags,
                 const std::array<double, EnvelopeField::kCount>& block);

// One of the 34 envelope fields in file order (six flags, then 28 doubles), read by name
// without the project's own field list; centres say which coordinate they are.
struct EnvelopeFieldRef {
  enum Axis { kNotCentre, kCentreX, kCentreY };
  const char* name;
  double (*get)(const Modulation&);
  Axis centre;
};
extern const std::array<EnvelopeFieldRef, 34> kEnvelopeFieldsInFileOrder;

// Builds in `document`, through its own operations (Append, Set, field assignment), the state
// that loading BuildEffectBytes(recipe) must produce: envelope centres on the element, derived
// constants computed, reserved words ignored, texts ending at their first zero byte.
void FillFromRecipe(EffectDocument& document, const EffectRecipe& recipe);
