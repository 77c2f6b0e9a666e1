#pragma once

#include "flow/flow_element.h"

// A uniform stream of speed `strength` in direction `angle`; its velocity does not depend on
// the point (only its envelope does). The derived constants change only through the
// three-argument Set.
class UniformFlow : public FlowElement {
 public:
  double StreamFunction(const Vec2& point) override;
  double VelocityX(const Vec2& point) override;
  double CachedVelocityY() override;
  double VelocityY(const Vec2& point) override;
  using FlowElement::Set;
  // The base Set, then the angle and its sine, cosine and strength products.
  void Set(double newStrength, double newAngle, const Vec2& newPosition);
  // The angle, which the record stores after the envelope (288 bytes in all).
  void VisitStoredFields(const FieldVisitor& visit) override;
  void VisitDerivedFields(const FieldVisitor& visit) override;
  // The three-argument Set with the angle just read.
  void ApplyStoredFields() override;
  ElementKind Kind() const override { return ELEMENT_UNIFORM_FLOW; }

  double angle = 0.0;
  double cosAngle = 0.0;
  double sinAngle = 0.0;
  double strengthCos = 0.0;
  double strengthSin = 0.0;
};
