#pragma once

#include "flow/flow_element.h"

struct ElementKindInfo;

// A point source (a sink for negative strength): radial flow of magnitude strength / (2 pi r).
class Source : public FlowElement {
 public:
  // With a = strength/2pi at (x0, y0), dx = x - x0, dy = y - y0, r^2 = dy dy + dx dx:
  // f = (m a) / r^2 when modulated, a / r^2 when not; vx = dx f, vy = dy f.
  template <bool Modulated, class T>
  [[gnu::always_inline]] static inline void Formula(const ElementConstants& e, const T& x,
                                                    const T& y, const T& m, T& vx, T& vy) {
    T dx, dy, r2, f;
    OffsetFrom(e, x, y, dx, dy, r2);
    RadialFactor<Modulated>(e, m, r2, f);
    vx = dx * f;
    vy = dy * f;
  }

  double StreamFunction(const Vec2& point, flow::Random& random) const override;
  Vec2 Velocity(const Vec2& point, flow::Random& random) const override {
    return VelocityByFormula<Source>(*this, point, random);
  }
  // The base Set, then strengthOver2Pi.
  void Set(double newStrength, const Vec2& newPosition) override;
  void ShowDerivedFields(const ConstFieldVisitor& visit) const override;
  ElementKind Kind() const override { return ElementKind::kSource; }
  ElementConstants Constants() const override {
    return {position.x, position.y, strengthOver2Pi, 0.0};
  }

  double strengthOver2Pi = 0.0;
};

// The kind's entry in the list of kinds.
extern const ElementKindInfo kSourceKind;
