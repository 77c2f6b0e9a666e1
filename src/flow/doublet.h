#pragma once

#include "flow/flow_element.h"

struct ElementKindInfo;

// A doublet: u = (strength/2pi)(dy^2 - dx^2)/r^4, v = -(strength/pi) dx dy / r^4.
class Doublet : public FlowElement {
 public:
  // With a = strength/pi, b = strength/2pi at (x0, y0), dx = x - x0, dy = y - y0,
  // r^4 = r^2 r^2 and n = (dy dy - dx dx) b: unmodulated vx = n / r^4 and
  // vy = -(((dx dy) a) / r^4); modulated f = m / r^4, vx = n f and vy = -(((dx dy) f) a).
  template <bool Modulated, class T>
  [[gnu::always_inline]] static inline void Formula(const ElementConstants& e, const T& x,
                                                    const T& y, const T& m, T& vx, T& vy) {
    T dx, dy, r2;
    OffsetFrom(e, x, y, dx, dy, r2);
    const T r4 = r2 * r2;
    const T numerator = (dy * dy - dx * dx) * e.b;
    if constexpr (Modulated) {
      const T f = m / r4;
      vx = numerator * f;
      vy = -(((dx * dy) * f) * e.a);
    } else {
      vx = numerator / r4;
      vy = -(((dx * dy) * e.a) / r4);
    }
  }

  double StreamFunction(const Vec2& point, flow::Random& random) const override;
  Vec2 Velocity(const Vec2& point, flow::Random& random) const override {
    return VelocityByFormula<Doublet>(*this, point, random);
  }
  // The base Set, then strengthOverPi and strengthOver2Pi.
  void Set(double newStrength, const Vec2& newPosition) override;
  void ShowDerivedFields(const ConstFieldVisitor& visit) const override;
  ElementKind Kind() const override { return ElementKind::kDoublet; }
  ElementConstants Constants() const override {
    return {position.x, position.y, strengthOverPi, strengthOver2Pi};
  }

  double strengthOverPi = 0.0;
  double strengthOver2Pi = 0.0;
};

// The kind's entry in the list of kinds.
extern const ElementKindInfo kDoubletKind;
