#pragma once

#include "flow/flow_element.h"

struct ElementKindInfo;

// A point vortex of circulation `strength`: u = (strength/2pi) dy / r^2,
// v = -(strength/2pi) dx / r^2.
class Vortex : public FlowElement {
 public:
  // With a = strength/2pi at (x0, y0), dx = x - x0, dy = y - y0, r^2 = dy dy + dx dx:
  // f = (m a) / r^2 when modulated, a / r^2 when not; vx = dy f, vy = -(dx f).
  template <bool Modulated, class T>
  [[gnu::always_inline]] static inline void Formula(const ElementConstants& e, const T& x,
                                                    const T& y, const T& m, T& vx, T& vy) {
    T dx, dy, r2, f;
    OffsetFrom(e, x, y, dx, dy, r2);
    RadialFactor<Modulated>(e, m, r2, f);
    vx = dy * f;
    vy = -(dx * f);
  }

  double StreamFunction(const Vec2& point, flow::Random& random) const override;
  Vec2 Velocity(const Vec2& point, flow::Random& random) const override {
    return VelocityByFormula<Vortex>(*this, point, random);
  }
  // The base Set, then strengthOver2Pi and strengthOver4Pi.
  void Set(double newStrength, const Vec2& newPosition) override;
  void ShowDerivedFields(const ConstFieldVisitor& visit) const override;
  ElementKind Kind() const override { return ElementKind::kVortex; }
  ElementConstants Constants() const override {
    return {position.x, position.y, strengthOver2Pi, strengthOver4Pi};
  }

  double strengthOver2Pi = 0.0;
  double strengthOver4Pi = 0.0;
};

// The kind's entry in the list of kinds.
extern const ElementKindInfo kVortexKind;
