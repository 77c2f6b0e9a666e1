// The unmodulated elements against the potential flows they stand for: the velocity is the
// curl of the stream function, a vortex turns about its position and a source pushes straight
// out of it, both with speed |strength| / (2 pi r).
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_constants.h"
#include "support/flow_elements.h"

namespace {

constexpr Vec2 kPosition{1.5, -2};

// Offsets from the element at several radii and in every quadrant, none on the negative x axis
// (where the source's stream function jumps by its strength).
constexpr Vec2 kOffsets[] = {{1, 0},       {0, 1},      {-1.2, 0.4}, {0.3, -2.5}, {3, 4},
                             {-2.2, -0.7}, {0.05, 0.1}, {6.5, -1.5}, {-0.4, 3.3}};

struct Velocity {
  double u, v;
};

// The velocity at `p` (these elements are unmodulated and draw nothing).
Velocity VelocityAt(const FlowElement& element, const Vec2& p) {
  flow::Random random;
  const Vec2 w = element.Velocity(p, random);
  return {w.x, w.y};
}

double StreamAt(const FlowElement& element, const Vec2& p) {
  flow::Random random;
  return element.StreamFunction(p, random);
}

TEST(FlowElementAnalytic, VelocityIsTheCurlOfTheStreamFunction) {
  const double h = 1e-5;
  for (ElementKind kind : kAllElementKinds) {
    for (double strength : {1.0, -2.75}) {
      auto element = MakeFlowElement(kind, strength, kPosition, 0.6);
      for (const Vec2& d : kOffsets) {
        const Vec2 p{kPosition.x + d.x, kPosition.y + d.y};
        const Velocity w = VelocityAt(*element, p);
        const double dpsiDy =
            (StreamAt(*element, {p.x, p.y + h}) - StreamAt(*element, {p.x, p.y - h})) / (2 * h);
        const double dpsiDx =
            (StreamAt(*element, {p.x + h, p.y}) - StreamAt(*element, {p.x - h, p.y})) / (2 * h);
        const double scale = std::hypot(w.u, w.v);
        EXPECT_NEAR(w.u, dpsiDy, 1e-5 * scale)
            << ElementKindName(kind) << " at " << d.x << "," << d.y;
        EXPECT_NEAR(w.v, -dpsiDx, 1e-5 * scale)
            << ElementKindName(kind) << " at " << d.x << "," << d.y;
      }
    }
  }
}

TEST(FlowElementAnalytic, UniformFlowIsAStreamOfItsStrengthAlongItsAngle) {
  for (double angle : {0.0, 0.6, 2.4, -1.3}) {
    auto element = MakeFlowElement(ElementKind::kUniformFlow, 3, kPosition, angle);
    for (const Vec2& d : kOffsets) {
      const Velocity w = VelocityAt(*element, {d.x * 40, d.y * 40});
      EXPECT_NEAR(3.0, std::hypot(w.u, w.v), 4e-15);
      EXPECT_NEAR(angle, std::atan2(w.v, w.u), 4e-15);
    }
  }
}

// Radial and tangential parts of a velocity at offset d, and the speed a point flow of this
// strength has at that distance.
struct Split {
  double radial, tangential, speed;
};

Split SplitAt(FlowElement& element, double strength, const Vec2& d) {
  const Velocity w = VelocityAt(element, {kPosition.x + d.x, kPosition.y + d.y});
  const double r = std::hypot(d.x, d.y);
  return {(w.u * d.x + w.v * d.y) / r, (w.v * d.x - w.u * d.y) / r,
          std::fabs(strength) / (2 * flow::kPi * r)};
}

TEST(FlowElementAnalytic, SourceFlowsStraightOutOrInWithSpeedOverTwoPiR) {
  for (double strength : {1.0, -4.5}) {
    auto source = MakeFlowElement(ElementKind::kSource, strength, kPosition);
    for (const Vec2& d : kOffsets) {
      const Split s = SplitAt(*source, strength, d);
      EXPECT_NEAR(0.0, s.tangential, 1e-14 * s.speed);
      // Outward for a source, inward for a sink.
      EXPECT_NEAR(std::copysign(s.speed, strength), s.radial, 1e-14 * s.speed);
    }
  }
}

TEST(FlowElementAnalytic, VortexTurnsAboutItsPositionWithSpeedOverTwoPiR) {
  for (double strength : {1.0, -4.5}) {
    auto vortex = MakeFlowElement(ElementKind::kVortex, strength, kPosition);
    for (const Vec2& d : kOffsets) {
      const Split s = SplitAt(*vortex, strength, d);
      EXPECT_NEAR(0.0, s.radial, 1e-14 * s.speed);
      // u = k dy / r^2, v = -k dx / r^2: clockwise for a positive strength.
      EXPECT_NEAR(-std::copysign(s.speed, strength), s.tangential, 1e-14 * s.speed);
    }
  }
}

}  // namespace
