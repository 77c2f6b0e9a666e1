/*
 * Defines a spiral element and the table entry that makes the kind known through
 * kAddedElementKinds. Strength enters the flow as strengthOver2Pi, which Set derives and which
 * both StreamFunction and the velocity formula read, so a new strength has to go through Set. The
 * pitch is read directly and can be assigned at any time.
 */
#include "support/spiral.h"

#include <cmath>

#include "flow/element_registry.h"
#include "flow/flow_constants.h"

// The one line a kind adds to the list (here the test binary's own list of added kinds).
namespace {
// The key is the name under which the field visitors below present the pitch.
constexpr ElementKindInfo::FieldNote kSpiralNotes[] = {
    {"pitch", "How much the spiral pushes out per unit of circulation (negative: draws in)",
     "Pitch", "per turn"},
};
constexpr ElementKindInfo kSpiralKinds[] = {
    {.code = CodeOf(Spiral::kKind),
     .name = "Spiral",
     .make = MakeElementOf<Spiral>,
     .notes = kSpiralNotes,
     .description = "A vortex of circulation strength that also pushes out by pitch",
     .strengthMeaning = "circulation of a spiral",
     .look = {.shape = GlyphShape::kTurn,
              .flow = {0.0, -1.0},
              .angleField = nullptr,
              .fill = {0.55, 1.0, 0.55},
              .negativeFill = {0.55, 1.0, 0.55},
              .pageColour = "#ff9e64",
              .legend = "spiral, turning clockwise",
              .negativeLegend = "spiral, turning counter-clockwise",
              .stillLegend = "spiral of strength 0 (still)",
              .label = "spiral",
              .buttonLabel = "Spiral",
              .newStrength = 300.0,
              .local = true}},
};
}  // namespace
const std::span<const ElementKindInfo> kAddedElementKinds = kSpiralKinds;

double Spiral::StreamFunction(const Vec2& point, flow::Random& random) const {
  const Vec2 d = Difference(point, position);
  // This is (ln r + pitch * angle) * strength/2pi, with half the logarithm of r^2 saving a square
  // root. Its y derivative is u and its negated x derivative is v. At the centre the logarithm is
  // minus infinity.
  const double psi = (0.5 * std::log(SquaredLength(d)) + pitch * Angle(d)) * strengthOver2Pi;
  if (modulated == 0) return psi;
  return modulation.Factor(point, random) * psi;
}

void Spiral::Set(double newStrength, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  // Must follow the base call, which stores the strength read here; 300 gives about 47.75.
  strengthOver2Pi = strength * flow::kOneOver2Pi;
}

void Spiral::VisitStoredFields(const FieldVisitor& visit) { visit("pitch", pitch); }

void Spiral::ShowStoredFields(const ConstFieldVisitor& visit) const { visit("pitch", pitch); }

// Shown but not among the stored fields, since Set can recompute it from the strength.
void Spiral::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("strengthOver2Pi", strengthOver2Pi);
}
