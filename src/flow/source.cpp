#include "flow/source.h"

#include "flow/flow_constants.h"

double Source::StreamFunction(const Vec2& point, flow::Random& random) const {
  double theta = Angle(Difference(point, position));
  if (modulated == 0) return theta * strengthOver2Pi;
  return (modulation.Factor(point, random) * theta) * strengthOver2Pi;
}

void Source::Set(double newStrength, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  strengthOver2Pi = strength * flow::kOneOver2Pi;
}

void Source::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("strengthOver2Pi", strengthOver2Pi);
}
