#include "flow/source.h"

#include "flow/flow_constants.h"

double Source::StreamFunction(const Vec2& point) {
  double theta = Angle(Difference(point, position));
  if (modulated == 0) return theta * strengthOver2Pi;
  return (modulation.Factor(point) * theta) * strengthOver2Pi;
}

double Source::VelocityX(const Vec2& point) {
  Vec2 d = Difference(point, position);
  double r2 = SquaredLength(d);
  cachedPoint = point;
  if (modulated == 0) {
    cachedFactor = strengthOver2Pi / r2;
  } else {
    cachedFactor = (modulation.Factor(point) * strengthOver2Pi) / r2;
  }
  return d.x * cachedFactor;
}

double Source::CachedVelocityY() { return (cachedPoint.y - position.y) * cachedFactor; }

double Source::VelocityY(const Vec2& point) {
  Vec2 d = Difference(point, position);
  double r2 = SquaredLength(d);
  if (modulated == 0) return (d.y * strengthOver2Pi) / r2;
  return ((d.y * modulation.Factor(point)) * strengthOver2Pi) / r2;
}

void Source::Set(double newStrength, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  strengthOver2Pi = strength * flow::kOneOver2Pi;
}

void Source::VisitDerivedFields(const FieldVisitor& visit) {
  visit("strengthOver2Pi", strengthOver2Pi);
}
