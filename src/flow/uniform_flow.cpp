/*
 * Implements a uniform stream: its entry in the list of kinds, its stream function and the upkeep
 * of its derived constants. The three-argument Set computes the sine, the cosine and their
 * products with strength, and the stream function and Constants read only the products. The angle
 * alone is visited as a stored field, so the derived values have to be rebuilt through Set after a
 * read.
 */
#include "flow/uniform_flow.h"

#include <cmath>

#include "flow/element_registry.h"

namespace {
constexpr ElementKindInfo::FieldNote kNotes[] = {
    {"angle", "Direction of the uniform stream, in radians", "Direction", "rad"},
    {"cosAngle", "cos(angle)", nullptr, nullptr},
    {"sinAngle", "sin(angle)", nullptr, nullptr},
    {"strengthCos", "strength * cos(angle)", nullptr, nullptr},
    {"strengthSin", "strength * sin(angle)", nullptr, nullptr},
};
}  // namespace

constinit const ElementKindInfo kUniformFlowKind = {
    .code = CodeOf(ElementKind::kUniformFlow),
    .name = "UniformFlow",
    .make = MakeElementOf<UniformFlow>,
    .notes = kNotes,
    .description = "A uniform stream of speed strength in the direction angle, the same everywhere",
    .strengthMeaning = "speed of a uniform stream",
    .look = {.shape = GlyphShape::kArrow,
             .flow = {1.0, 0.0},
             .angleField = "angle",
             .fill = kGlyphFill,
             .negativeFill = kGlyphFill,
             .pageColour = "#7fd1ff",
             .legend = "uniform flow",
             .negativeLegend = nullptr,
             .stillLegend = nullptr,
             .label = "uniform flow",
             .buttonLabel = "Uniform",
             .newStrength = 10.0,
             .local = false},
};

double UniformFlow::StreamFunction(const Vec2& point, flow::Random& random) const {
  // The derivatives of psi give the velocity: d psi/dy is strengthCos and -d psi/dx is
  // strengthSin. The element's position plays no part. For strength 10 and angle 0, psi at (3, 2)
  // is 20.
  double psi = point.y * strengthCos - point.x * strengthSin;
  if (modulated == 0) return psi;
  return modulation.Factor(point, random) * psi;
}

void UniformFlow::Set(double newStrength, double newAngle, const Vec2& newPosition) {
  // Strength has to be in place before the products below are formed, and so do the sine and
  // cosine.
  FlowElement::Set(newStrength, newPosition);
  angle = newAngle;
  sinAngle = std::sin(angle);
  cosAngle = std::cos(angle);
  strengthSin = strength * sinAngle;
  strengthCos = strength * cosAngle;
}

void UniformFlow::VisitStoredFields(const FieldVisitor& visit) { visit("angle", angle); }

void UniformFlow::ShowStoredFields(const ConstFieldVisitor& visit) const { visit("angle", angle); }

void UniformFlow::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("cosAngle", cosAngle);
  visit("sinAngle", sinAngle);
  visit("strengthCos", strengthCos);
  visit("strengthSin", strengthSin);
}

// A visitor writes angle directly and leaves the four derived values stale; passing the fields
// through Set brings them back in step.
void UniformFlow::ApplyStoredFields() { Set(strength, angle, position); }
