#include "flow/uniform_flow.h"

#include <cmath>

double UniformFlow::StreamFunction(const Vec2& point) {
  double psi = point.y * strengthCos - point.x * strengthSin;
  if (modulated == 0) return psi;
  return modulation.Factor(point) * psi;
}

double UniformFlow::VelocityX(const Vec2& point) {
  if (modulated == 0) return strengthCos;
  cachedFactor = modulation.Factor(point);
  return strengthCos * cachedFactor;
}

double UniformFlow::CachedVelocityY() {
  if (modulated == 0) return strengthSin;
  return cachedFactor * strengthSin;
}

double UniformFlow::VelocityY(const Vec2& point) {
  if (modulated == 0) return strengthSin;
  return modulation.Factor(point) * strengthSin;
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

void UniformFlow::VisitDerivedFields(const FieldVisitor& visit) {
  visit("cosAngle", cosAngle);
  visit("sinAngle", sinAngle);
  visit("strengthCos", strengthCos);
  visit("strengthSin", strengthSin);
}

void UniformFlow::ApplyStoredFields() { Set(strength, angle, position); }
