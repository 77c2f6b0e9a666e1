#pragma once

#include "flow/flow_element.h"

// A point source (a sink for negative strength): radial flow of magnitude strength / (2 pi r).
class Source : public FlowElement {
 public:
  double StreamFunction(const Vec2& point) override;
  double VelocityX(const Vec2& point) override;
  double CachedVelocityY() override;
  double VelocityY(const Vec2& point) override;
  // The base Set, then strengthOver2Pi.
  void Set(double newStrength, const Vec2& newPosition) override;
  void VisitDerivedFields(const FieldVisitor& visit) override;
  ElementKind Kind() const override { return ELEMENT_SOURCE; }

  double strengthOver2Pi = 0.0;
};
