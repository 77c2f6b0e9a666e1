#pragma once

#include "flow/flow_element.h"

struct ElementKindInfo;

// A uniform stream of speed `strength` in direction `angle`; its velocity does not depend on
// the point (only its envelope does). The derived constants change only through the
// three-argument Set.
class UniformFlow : public FlowElement {
 public:
  // With a = strength cos(angle), b = strength sin(angle): vx = a m, vy = m b when modulated;
  // vx = a, vy = b when not.
  template <bool Modulated, class T>
  [[gnu::always_inline]] static inline void Formula(const ElementConstants& e, const T&, const T&,
                                                    const T& m, T& vx, T& vy) {
    if constexpr (Modulated) {
      vx = e.a * m;
      vy = m * e.b;
    } else {
      vx = e.a - T{};
      vy = e.b - T{};
    }
  }

  double StreamFunction(const Vec2& point, flow::Random& random) const override;
  Vec2 Velocity(const Vec2& point, flow::Random& random) const override {
    return VelocityByFormula<UniformFlow>(*this, point, random);
  }
  using FlowElement::Set;
  // The base Set, then the angle and its sine, cosine and strength products.
  void Set(double newStrength, double newAngle, const Vec2& newPosition);
  // The angle, which the record stores after the envelope (288 bytes in all).
  void VisitStoredFields(const FieldVisitor& visit) override;
  void ShowStoredFields(const ConstFieldVisitor& visit) const override;
  void ShowDerivedFields(const ConstFieldVisitor& visit) const override;
  // The three-argument Set with the angle just read.
  void ApplyStoredFields() override;
  ElementKind Kind() const override { return ElementKind::kUniformFlow; }
  ElementConstants Constants() const override { return {0.0, 0.0, strengthCos, strengthSin}; }

  double angle = 0.0;
  double cosAngle = 0.0;
  double sinAngle = 0.0;
  double strengthCos = 0.0;
  double strengthSin = 0.0;
};

// The kind's entry in the list of kinds.
extern const ElementKindInfo kUniformFlowKind;
