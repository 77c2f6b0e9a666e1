/*
 * Builds a fixed field of three spirals and one vortex, with one spiral modulated at random.
 */
#include "support/spiral_field.h"

#include "flow/element_set.h"
#include "support/spiral.h"

void PlaceSpirals(ElementSet& elements, int position) {
  ElementList& spirals = elements.List(position);
  // Set before the first Append, so that the new elements are spirals and the cast below holds.
  spirals.kind = CodeOf(Spiral::kKind);
  const struct {
    Vec2 at;
    double strength, pitch;
    bool random;
  } placed[] = {
      {{150, 240}, 900, 0.4, false}, {{470, 250}, -700, -0.25, true}, {{320, 90}, 400, 1.5, false}};
  for (const auto& p : placed) {
    spirals.Append();
    auto& spiral = static_cast<Spiral&>(spirals[spirals.count - 1]);
    spiral.pitch = p.pitch;
    if (p.random) {
      spiral.modulated = 1;
      spiral.modulation.useRandom = 1;
      spiral.modulation.randomScale = 0.5;
      spiral.modulation.randomOffset = 0.75;
    }
    spiral.Set(p.strength, p.at);
  }
  ElementList& vortices = elements.List(4);
  vortices.Append();
  // Index 0 is the vortex just appended only if that list was empty before.
  vortices[0].Set(300, {330, 260});
}
