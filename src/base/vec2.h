#pragma once

#include <cmath>

// A point, position, centre or extent in the flow plane: two doubles, x then y.
struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

// Componentwise difference a - b.
inline Vec2 Difference(const Vec2& a, const Vec2& b) { return Vec2{a.x - b.x, a.y - b.y}; }

// dy*dy + dx*dx, in exactly that grouping.
inline double SquaredLength(const Vec2& d) { return d.y * d.y + d.x * d.x; }

// The square root of SquaredLength.
inline double Length(const Vec2& d) { return std::sqrt(SquaredLength(d)); }

// atan2(dy, dx): the angle of d in (-pi, pi].
inline double Angle(const Vec2& d) { return std::atan2(d.y, d.x); }
