/*
 * Describes the doublet kind for the registry and implements the parts of the element that are not
 * inline. Setting the element computes two scaled strengths, which the stream function and the
 * velocity formula then use without repeating the division by pi.
 */
#include "flow/doublet.h"

#include "flow/element_registry.h"
#include "flow/flow_constants.h"

namespace {
constexpr ElementKindInfo::FieldNote kNotes[] = {
    {"strengthOverPi", "strength / pi", nullptr, nullptr},
    kStrengthOver2PiNote,
};
}  // namespace

// The glyph's arrow is the flow through the centre, against the x axis for a positive strength.
constinit const ElementKindInfo kDoubletKind = {
    .code = CodeOf(ElementKind::kDoublet),
    .name = "Doublet",
    .make = MakeElementOf<Doublet>,
    .notes = kNotes,
    .description = "A doublet of the given strength",
    .strengthMeaning = "strength of a doublet",
    .look = {.shape = GlyphShape::kLobes,
             .flow = {-1.0, 0.0},
             .angleField = nullptr,
             .fill = kGlyphFill,
             .negativeFill = kGlyphFill,
             .pageColour = "#c792ea",
             .legend = "doublet",
             .negativeLegend = nullptr,
             .stillLegend = nullptr,
             .label = "doublet",
             .buttonLabel = "Doublet",
             .newStrength = 2000.0,
             .local = true},
};

// Unmodulated, its derivative by y is the vx of Formula, and its negated derivative by x is the
// vy.
double Doublet::StreamFunction(const Vec2& point, flow::Random& random) const {
  Vec2 d = Difference(point, position);
  double r2 = SquaredLength(d);
  // Returns before Factor is called, so an unmodulated doublet draws nothing from `random`.
  if (modulated == 0) return -((d.y / r2) * strengthOver2Pi);
  return -((modulation.Factor(point, random) * (d.y / r2)) * strengthOver2Pi);
}

void Doublet::Set(double newStrength, const Vec2& newPosition) {
  // Must come first, as the two products below read the `strength` member. Changing that member
  // without Set leaves both of them stale.
  FlowElement::Set(newStrength, newPosition);
  strengthOverPi = strength * flow::kOneOverPi;
  strengthOver2Pi = strength * flow::kOneOver2Pi;
}

void Doublet::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("strengthOverPi", strengthOverPi);
  visit("strengthOver2Pi", strengthOver2Pi);
}
