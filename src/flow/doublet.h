#pragma once

#include "flow/flow_element.h"

// A doublet: u = (strength/2pi)(dy^2 - dx^2)/r^4, v = -(strength/pi) dx dy / r^4.
// Unmodulated it caches r^4 and divides by it; modulated it caches m / r^4 and multiplies.
class Doublet : public FlowElement {
 public:
  double StreamFunction(const Vec2& point) override;
  double VelocityX(const Vec2& point) override;
  double CachedVelocityY() override;
  double VelocityY(const Vec2& point) override;
  // The base Set, then strengthOverPi and strengthOver2Pi.
  void Set(double newStrength, const Vec2& newPosition) override;
  void VisitDerivedFields(const FieldVisitor& visit) override;
  ElementKind Kind() const override { return ELEMENT_DOUBLET; }

  double strengthOverPi = 0.0;
  double strengthOver2Pi = 0.0;
};
