#include "flow/uniform_flow.h"

#include <cmath>

double UniformFlow::StreamFunction(const Vec2& point, flow::Random& random) const {
  double psi = point.y * strengthCos - point.x * strengthSin;
  if (modulated == 0) return psi;
  return modulation.Factor(point, random) * psi;
}

void UniformFlow::Set(double newStrength, double newAngle, const Vec2& newPosition) {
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

void UniformFlow::ApplyStoredFields() { Set(strength, angle, position); }
