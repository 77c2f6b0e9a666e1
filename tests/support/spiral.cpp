#include "support/spiral.h"

#include <cmath>

#include "flow/element_registry.h"
#include "flow/flow_constants.h"

// The one line a kind adds to the list (here the test binary's own list of added kinds).
namespace {
constexpr ElementKindInfo::FieldNote kSpiralNotes[] = {
    {"pitch", "How much the spiral pushes out per unit of circulation (negative: draws in)"},
};
constexpr ElementKindInfo kSpiralKinds[] = {
    {CodeOf(Spiral::kKind), "Spiral", MakeElementOf<Spiral>, kSpiralNotes},
};
}  // namespace
const std::span<const ElementKindInfo> kAddedElementKinds = kSpiralKinds;

double Spiral::StreamFunction(const Vec2& point, flow::Random& random) const {
  const Vec2 d = Difference(point, position);
  const double psi = (0.5 * std::log(SquaredLength(d)) + pitch * Angle(d)) * strengthOver2Pi;
  if (modulated == 0) return psi;
  return modulation.Factor(point, random) * psi;
}

void Spiral::Set(double newStrength, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  strengthOver2Pi = strength * flow::kOneOver2Pi;
}

void Spiral::VisitStoredFields(const FieldVisitor& visit) { visit("pitch", pitch); }

void Spiral::ShowStoredFields(const ConstFieldVisitor& visit) const { visit("pitch", pitch); }

void Spiral::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("strengthOver2Pi", strengthOver2Pi);
}
