// Accuracy of the integrators on a flow with a known solution: a point vortex carries every point
// around a circle at constant speed, so a point started at (R, 0) should stay at radius R and be
// back where it started after one period. The errors must shrink with the step at the rate each
// method's order promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/effect_document.h"
#include "flow/vortex.h"
#include "integrate/adaptive_rk4_integrator.h"

namespace {

constexpr double kRadius = 100.0;
constexpr double kCirculation = 1000.0;

class VortexOrbit : public testing::Test {
 protected:
  VortexOrbit() {
    document.elements().List(4).Append();
    document.elements().List(4)[0].Set(kCirculation, Vec2{0.0, 0.0});
    // Speed strength/(2 pi r) along the circle, with the field's own value of 1/(2 pi).
    const double angularSpeed =
        static_cast<Vortex&>(document.elements().List(4)[0]).strengthOver2Pi / (kRadius * kRadius);
    period = 2.0 * std::numbers::pi / angularSpeed;
  }

  Integrator& Start(int32_t kind) {
    document.tracer().SetIntegratorKind(kind);
    Integrator& integrator = *document.tracer().GetIntegrator();
    integrator.SetVariable(0, kRadius);
    integrator.SetVariable(1, 0.0);
    return integrator;
  }

  double Radius() const { return std::hypot(document.tracer().point.x, document.tracer().point.y); }

  struct Orbit {
    double endError;        // distance from the start point after one period
    double endRadiusDrift;  // radius after one period minus R
    double largestRadiusError;
  };

  // One period in `steps` fixed steps.
  Orbit FixedStepOrbit(int32_t kind, int steps) {
    Integrator& integrator = Start(kind);
    integrator.SetStepSize(period / steps);
    Orbit orbit{0.0, 0.0, 0.0};
    for (int i = 0; i < steps; ++i) {
      integrator.Step();
      orbit.largestRadiusError = std::max(orbit.largestRadiusError, std::fabs(Radius() - kRadius));
    }
    orbit.endError = std::hypot(document.tracer().point.x - kRadius, document.tracer().point.y);
    orbit.endRadiusDrift = Radius() - kRadius;
    return orbit;
  }

  EffectDocument document;
  double period = 0.0;
};

// Halving the step divides the end-point error by about 2^order.
TEST_F(VortexOrbit, FixedStepEndPointErrorFallsAtEachMethodsOrder) {
  struct Case {
    int32_t kind;
    int order;
  } const cases[] = {{INTEGRATOR_EULER, 1}, {INTEGRATOR_MIDPOINT, 2}, {INTEGRATOR_RK4, 4}};
  for (const Case& c : cases) {
    const double coarse = FixedStepOrbit(c.kind, 128).endError;
    const double fine = FixedStepOrbit(c.kind, 256).endError;
    const double expectedRatio = std::ldexp(1.0, c.order);
    EXPECT_GT(coarse / fine, 0.8 * expectedRatio) << "kind " << c.kind;
    EXPECT_LT(coarse / fine, 1.25 * expectedRatio) << "kind " << c.kind;
  }
}

// Euler steps along the tangent and so always leaves the circle outwards, by an amount that
// halves with the step; RK4 stays close, its radius error falling at least at fourth order.
TEST_F(VortexOrbit, RadiusDriftsOutwardAtFirstOrderForEulerAndFallsFastForRK4) {
  const Orbit eulerCoarse = FixedStepOrbit(INTEGRATOR_EULER, 128);
  const Orbit eulerFine = FixedStepOrbit(INTEGRATOR_EULER, 256);
  EXPECT_GT(eulerFine.endRadiusDrift, 0.0);
  EXPECT_GT(eulerCoarse.endRadiusDrift / eulerFine.endRadiusDrift, 1.6);
  EXPECT_LT(eulerCoarse.endRadiusDrift / eulerFine.endRadiusDrift, 2.5);

  const Orbit rk4Coarse = FixedStepOrbit(INTEGRATOR_RK4, 128);
  const Orbit rk4Fine = FixedStepOrbit(INTEGRATOR_RK4, 256);
  EXPECT_LT(rk4Coarse.largestRadiusError, 1e-5 * kRadius);
  EXPECT_GT(rk4Coarse.largestRadiusError / rk4Fine.largestRadiusError, 0.8 * 16.0);
}

// For a vortex the midpoint rule keeps |p|^2 exactly in exact arithmetic: the step k2 is
// perpendicular to the midpoint, and the terms 2 p.k2 and |k2|^2 cancel. Only rounding is left.
TEST_F(VortexOrbit, MidpointKeepsTheRadiusUpToRounding) {
  EXPECT_LT(FixedStepOrbit(INTEGRATOR_MIDPOINT, 64).largestRadiusError, 1e-12 * kRadius);
}

// The adaptive integrator, driven round one revolution (measured by the angle swept): its
// radius error follows the tolerance, and the step count grows as tolerance^(-1/5), the
// signature of a fifth-order error estimate with exponent -0.2 in the growth rule.
TEST_F(VortexOrbit, AdaptiveErrorFollowsToleranceWithFifthRootStepCounts) {
  struct Revolution {
    double largestRadiusError = 0.0;
    int steps = 0;
  };
  auto revolve = [this](double tolerance) {
    auto& integrator = static_cast<AdaptiveRK4Integrator&>(Start(INTEGRATOR_ADAPTIVE_RK4));
    const double scale[] = {1.0, 1.0};
    integrator.SetTolerance(tolerance, scale);
    integrator.SetStepSize(period / 64.0);
    Revolution revolution;
    double swept = 0.0;
    double angle = 0.0;
    while (swept < 2.0 * std::numbers::pi && revolution.steps < 100000) {
      integrator.Step();
      ++revolution.steps;
      const double next = std::atan2(document.tracer().point.y, document.tracer().point.x);
      // The vortex turns clockwise, and no step covers half a turn.
      swept += std::remainder(angle - next, 2.0 * std::numbers::pi);
      angle = next;
      revolution.largestRadiusError =
          std::max(revolution.largestRadiusError, std::fabs(Radius() - kRadius));
    }
    return revolution;
  };
  const Revolution loose = revolve(1e-5);
  const Revolution tight = revolve(1e-7);
  EXPECT_LT(loose.largestRadiusError, 1e-5);
  EXPECT_LT(tight.largestRadiusError, 1e-7);
  EXPECT_GT(loose.largestRadiusError / tight.largestRadiusError, 30.0);
  const double stepRatio = static_cast<double>(tight.steps) / loose.steps;
  EXPECT_GT(stepRatio, 0.85 * std::pow(100.0, 0.2));
  EXPECT_LT(stepRatio, 1.15 * std::pow(100.0, 0.2));
}

}  // namespace
