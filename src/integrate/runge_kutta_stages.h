#pragma once

// The update formulas of the Runge-Kutta family for one variable y with derivative f and step
// h, written once for the integrator classes (one variable after another) and the table
// engine's lanes (one cell per lane). T is the state type: a double, or anything with the same
// arithmetic. Each stage starts from the state the previous one left:
//   Stage1: y0 -> y0 + k1/2   Stage2: -> y0 + k2/2   Stage3: -> y0 + k3   Stage4: -> y0.
// The incremental forms are kept as they are: their rounding is part of every result.
namespace rk {

// w6 and w3, the doubles nearest 1/6 and 1/3, used as multipliers.
inline constexpr double kW6 = 1.0 / 6.0;
inline constexpr double kW3 = 1.0 / 3.0;

// Euler: y <- y + f h.
template <class T>
[[gnu::always_inline]] inline void EulerUpdate(T& y, const T& f, const T& h) {
  y = y + f * h;
}

// k1 <- f h; y <- y + 0.5 k1.
template <class T>
[[gnu::always_inline]] inline void Stage1Update(T& y, T& k1, const T& f, const T& h) {
  k1 = f * h;
  y = y + 0.5 * k1;
}

// k2 <- f h; y <- y + 0.5 (k2 - k1).
template <class T>
[[gnu::always_inline]] inline void Stage2Update(T& y, T& k2, const T& k1, const T& f, const T& h) {
  k2 = f * h;
  y = y + 0.5 * (k2 - k1);
}

// k3 <- f h; y <- y + (k3 - 0.5 k2), the difference first.
template <class T>
[[gnu::always_inline]] inline void Stage3Update(T& y, T& k3, const T& k2, const T& f, const T& h) {
  k3 = f * h;
  y = y + (k3 - 0.5 * k2);
}

// k4 <- f h; y <- y - k3.
template <class T>
[[gnu::always_inline]] inline void Stage4Update(T& y, T& k4, const T& k3, const T& f, const T& h) {
  k4 = f * h;
  y = y - k3;
}

// After Stage2: y <- y - 0.5 k2, back at y0 without an evaluation.
template <class T>
[[gnu::always_inline]] inline void RestoreAfterStage2(T& y, const T& k2) {
  y = y - 0.5 * k2;
}

// The midpoint step's result from y0: y <- y + k2.
template <class T>
[[gnu::always_inline]] inline void MidpointFinish(T& y, const T& k2) {
  y = y + k2;
}

// The RK4 step's result from y0: y <- y + ((k1 + k4) w6 + (k2 + k3) w3).
template <class T>
[[gnu::always_inline]] inline void Rk4Finish(T& y, const T& k1, const T& k2, const T& k3,
                                             const T& k4) {
  y = y + ((k1 + k4) * kW6 + (k2 + k3) * kW3);
}

}  // namespace rk
