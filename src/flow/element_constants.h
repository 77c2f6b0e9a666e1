#pragma once

// What an element kind's velocity formula reads: the element's position and two constants
// that Set derives from its strength (which two is the kind's affair; see each kind's Formula).
struct ElementConstants {
  double x0 = 0.0;
  double y0 = 0.0;
  double a = 0.0;
  double b = 0.0;
};

// Each kind's velocity formula is written once, as a static template Formula<Modulated>(e, x,
// y, m, vx, vy) over the number type T: a double for the element classes, a vector of doubles for
// the table engine's lanes, where every operation works lane by lane with the IEEE operation of
// one double. Formulas are always inlined, so that each vector path compiles them for its own
// instruction set, and give their results through references (vectors returned by value would
// cross calls in a different form on each instruction set).

// dx = x - x0, dy = y - y0 and r2 = dy dy + dx dx: the point seen from the element.
template <class T>
[[gnu::always_inline]] inline void OffsetFrom(const ElementConstants& e, const T& x, const T& y,
                                              T& dx, T& dy, T& r2) {
  dx = x - e.x0;
  dy = y - e.y0;
  r2 = dy * dy + dx * dx;
}

// The radial factor of a point source or vortex with constant a: f = (m a) / r2 when
// modulated, a / r2 when not.
template <bool Modulated, class T>
[[gnu::always_inline]] inline void RadialFactor(const ElementConstants& e, const T& m, const T& r2,
                                                T& f) {
  if constexpr (Modulated) {
    f = (m * e.a) / r2;
  } else {
    f = e.a / r2;
  }
}
