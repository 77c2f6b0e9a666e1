#include "flow/doublet.h"

#include "flow/flow_constants.h"

double Doublet::StreamFunction(const Vec2& point) {
  Vec2 d = Difference(point, position);
  double r2 = SquaredLength(d);
  if (modulated == 0) return -((d.y / r2) * strengthOver2Pi);
  return -((modulation.Factor(point) * (d.y / r2)) * strengthOver2Pi);
}

double Doublet::VelocityX(const Vec2& point) {
  Vec2 d = Difference(point, position);
  double r4 = SquaredLength(d) * SquaredLength(d);
  cachedPoint = point;
  double numerator = (d.y * d.y - d.x * d.x) * strengthOver2Pi;
  if (modulated == 0) {
    cachedFactor = r4;
    return numerator / cachedFactor;
  }
  cachedFactor = modulation.Factor(point) / r4;
  return numerator * cachedFactor;
}

double Doublet::CachedVelocityY() {
  double cdx = cachedPoint.x - position.x;
  double cdy = cachedPoint.y - position.y;
  if (modulated == 0) return -(((cdx * cdy) * strengthOverPi) / cachedFactor);
  return -(((cdx * cdy) * cachedFactor) * strengthOverPi);
}

double Doublet::VelocityY(const Vec2& point) {
  Vec2 d = Difference(point, position);
  double r4 = SquaredLength(d) * SquaredLength(d);
  if (modulated == 0) return -(((d.x * d.y) * strengthOverPi) / r4);
  return -((((d.x * d.y) * modulation.Factor(point)) * strengthOverPi) / r4);
}

void Doublet::Set(double newStrength, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  strengthOverPi = strength * flow::kOneOverPi;
  strengthOver2Pi = strength * flow::kOneOver2Pi;
}

void Doublet::VisitDerivedFields(const FieldVisitor& visit) {
  visit("strengthOverPi", strengthOverPi);
  visit("strengthOver2Pi", strengthOver2Pi);
}
