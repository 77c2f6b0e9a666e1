/*
 * Implements a point vortex: its entry in the list of kinds, its stream function and two constants
 * derived from strength. Set computes both constants, one for the velocity formula and one for the
 * stream function, so strength has to change through Set to keep the two in agreement.
 */
#include "flow/vortex.h"

#include <cmath>

#include "flow/element_registry.h"
#include "flow/flow_constants.h"

namespace {
constexpr ElementKindInfo::FieldNote kNotes[] = {
    kStrengthOver2PiNote,
    {"strengthOver4Pi", "strength / (4 pi)", "Strength / 4π", nullptr},
};
}  // namespace

// Right of the centre a positive vortex flows towards -y, which turns clockwise on a page whose
// y grows downwards.
constinit const ElementKindInfo kVortexKind = {
    .code = CodeOf(ElementKind::kVortex),
    .name = "Vortex",
    .make = MakeElementOf<Vortex>,
    .notes = kNotes,
    .description = "A point vortex of circulation strength",
    .strengthMeaning = "circulation of a vortex",
    .look = {.shape = GlyphShape::kTurn,
             .flow = {0.0, -1.0},
             .angleField = nullptr,
             .fill = kGlyphFill,
             .negativeFill = kGlyphFill,
             .pageColour = "#7ee787",
             .legend = "vortex, positive strength (turning clockwise)",
             .negativeLegend = "vortex, negative strength (turning counter-clockwise)",
             .stillLegend = "vortex of strength 0 (still)",
             .label = "vortex",
             .buttonLabel = "Vortex",
             .newStrength = 300.0,
             .local = true},
};

double Vortex::StreamFunction(const Vec2& point, flow::Random& random) const {
  // ln(r^2) is 2 ln r, so multiplying by strength / (4 pi) gives (strength / 2 pi) ln r without a
  // square root. At the centre r^2 is 0 and the logarithm is -inf.
  double logR2 = std::log(SquaredLength(Difference(point, position)));
  if (modulated == 0) return logR2 * strengthOver4Pi;
  return (modulation.Factor(point, random) * logR2) * strengthOver4Pi;
}

void Vortex::Set(double newStrength, const Vec2& newPosition) {
  // Both constants read strength, so the base call goes first; a strength of 300 gives about 47.7
  // and 23.9.
  FlowElement::Set(newStrength, newPosition);
  strengthOver2Pi = strength * flow::kOneOver2Pi;
  strengthOver4Pi = strength * flow::kOneOver4Pi;
}

void Vortex::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("strengthOver2Pi", strengthOver2Pi);
  visit("strengthOver4Pi", strengthOver4Pi);
}
