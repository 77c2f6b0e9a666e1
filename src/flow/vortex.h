#pragma once

#include "flow/flow_element.h"

// A point vortex of circulation `strength`: u = (strength/2pi) dy / r^2, v = -(strength/2pi) dx /
// r^2.
class Vortex : public FlowElement {
 public:
  double StreamFunction(const Vec2& point) override;
  double VelocityX(const Vec2& point) override;
  double CachedVelocityY() override;
  double VelocityY(const Vec2& point) override;
  // The base Set, then strengthOver2Pi and strengthOver4Pi.
  void Set(double newStrength, const Vec2& newPosition) override;
  void VisitDerivedFields(const FieldVisitor& visit) override;
  ElementKind Kind() const override { return ELEMENT_VORTEX; }

  double strengthOver2Pi = 0.0;
  double strengthOver4Pi = 0.0;
};
