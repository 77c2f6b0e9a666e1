#pragma once

#include "flow/flow_element.h"

// A test-only fifth element kind, code 6, that exists to show a new kind needs nothing but its
// own files and an entry in the kind list: a spiral, a vortex that also pushes out (or draws in)
// by `pitch` times its circulation. With a = strength/2pi and b = pitch:
// u = (dy + dx b) a / r^2, v = (dy b - dx) a / r^2.
class Spiral : public FlowElement {
 public:
  static constexpr ElementKind kKind = static_cast<ElementKind>(6);

  // f as for a vortex (RadialFactor), then vx = (dy + dx b) f and vy = (dy b - dx) f.
  template <bool Modulated, class T>
  [[gnu::always_inline]] static inline void Formula(const ElementConstants& e, const T& x,
                                                    const T& y, const T& m, T& vx, T& vy) {
    T dx, dy, r2, f;
    OffsetFrom(e, x, y, dx, dy, r2);
    RadialFactor<Modulated>(e, m, r2, f);
    vx = (dy + dx * e.b) * f;
    vy = (dy * e.b - dx) * f;
  }

  double StreamFunction(const Vec2& point, flow::Random& random) const override;
  Vec2 Velocity(const Vec2& point, flow::Random& random) const override {
    return VelocityByFormula<Spiral>(*this, point, random);
  }
  // The base Set, then strengthOver2Pi.
  void Set(double newStrength, const Vec2& newPosition) override;
  // The pitch, which the record stores after the envelope.
  void VisitStoredFields(const FieldVisitor& visit) override;
  void ShowStoredFields(const ConstFieldVisitor& visit) const override;
  void ShowDerivedFields(const ConstFieldVisitor& visit) const override;
  ElementKind Kind() const override { return kKind; }
  ElementConstants Constants() const override {
    return {position.x, position.y, strengthOver2Pi, pitch};
  }

  double pitch = 0.0;
  double strengthOver2Pi = 0.0;
};
