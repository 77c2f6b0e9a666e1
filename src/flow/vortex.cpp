#include "flow/vortex.h"

#include <cmath>

#include "flow/flow_constants.h"

double Vortex::StreamFunction(const Vec2& point) {
  double logR2 = std::log(SquaredLength(Difference(point, position)));
  if (modulated == 0) return logR2 * strengthOver4Pi;
  return (modulation.Factor(point) * logR2) * strengthOver4Pi;
}

double Vortex::VelocityX(const Vec2& point) {
  Vec2 d = Difference(point, position);
  double r2 = SquaredLength(d);
  cachedPoint = point;
  if (modulated == 0) {
    cachedFactor = strengthOver2Pi / r2;
  } else {
    cachedFactor = (modulation.Factor(point) * strengthOver2Pi) / r2;
  }
  return d.y * cachedFactor;
}

double Vortex::CachedVelocityY() { return -((cachedPoint.x - position.x) * cachedFactor); }

double Vortex::VelocityY(const Vec2& point) {
  Vec2 d = Difference(point, position);
  double r2 = SquaredLength(d);
  if (modulated == 0) return -((d.x * strengthOver2Pi) / r2);
  return -(((d.x * modulation.Factor(point)) * strengthOver2Pi) / r2);
}

void Vortex::Set(double newStrength, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  strengthOver2Pi = strength * flow::kOneOver2Pi;
  strengthOver4Pi = strength * flow::kOneOver4Pi;
}

void Vortex::VisitDerivedFields(const FieldVisitor& visit) {
  visit("strengthOver2Pi", strengthOver2Pi);
  visit("strengthOver4Pi", strengthOver4Pi);
}
