#include "flow/vortex.h"

#include <cmath>

#include "flow/flow_constants.h"

double Vortex::StreamFunction(const Vec2& point, flow::Random& random) const {
  double logR2 = std::log(SquaredLength(Difference(point, position)));
  if (modulated == 0) return logR2 * strengthOver4Pi;
  return (modulation.Factor(point, random) * logR2) * strengthOver4Pi;
}

void Vortex::Set(double newStrength, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  strengthOver2Pi = strength * flow::kOneOver2Pi;
  strengthOver4Pi = strength * flow::kOneOver4Pi;
}

void Vortex::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("strengthOver2Pi", strengthOver2Pi);
  visit("strengthOver4Pi", strengthOver4Pi);
}
