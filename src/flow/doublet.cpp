#include "flow/doublet.h"

#include "flow/flow_constants.h"

double Doublet::StreamFunction(const Vec2& point, flow::Random& random) const {
  Vec2 d = Difference(point, position);
  double r2 = SquaredLength(d);
  if (modulated == 0) return -((d.y / r2) * strengthOver2Pi);
  return -((modulation.Factor(point, random) * (d.y / r2)) * strengthOver2Pi);
}

void Doublet::Set(double newStrength, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  strengthOverPi = strength * flow::kOneOverPi;
  strengthOver2Pi = strength * flow::kOneOver2Pi;
}

void Doublet::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("strengthOverPi", strengthOverPi);
  visit("strengthOver2Pi", strengthOver2Pi);
}
