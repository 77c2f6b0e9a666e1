#include "integrate/integrator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "integrate/adaptive_rk4_integrator.h"
#include "support/allocation_probe.h"
#include "support/scripted_derivative.h"
#include "support/sweep_counts.h"

namespace {

// One step of y' = y in the incremental forms the integrators use: every stage moves y on from
// where the previous stage left it, and RK4 combines with the multipliers nearest 1/6 and 1/3.
double ReferenceGrowthStep(int32_t kind, double y, double h) {
  if (kind == INTEGRATOR_EULER) return y + y * h;
  double k1 = y * h;
  y = y + 0.5 * k1;
  double k2 = y * h;
  y = y + 0.5 * (k2 - k1);
  if (kind == INTEGRATOR_MIDPOINT) {
    y = y - 0.5 * k2;
    return y + k2;
  }
  double k3 = y * h;
  y = y + (k3 - 0.5 * k2);
  double k4 = y * h;
  y = y - k3;
  return y + ((k1 + k4) * (1.0 / 6.0) + (k2 + k3) * (1.0 / 3.0));
}

double StepOnce(int32_t kind, double start, double h, ScriptedDerivative& derivative) {
  std::unique_ptr<Integrator> integrator = MakeIntegrator(kind, 1);
  integrator->BindVariable(0, &derivative);
  integrator->SetVariable(0, start);
  integrator->SetStepSize(h);
  integrator->Step();
  return derivative.value;
}

ScriptedDerivative::Rule Growth() {
  return [](double y, int) { return y; };
}

// The start values are chosen so that each regrouping rounds differently at one of them at
// least: the textbook forms y0 + k2 and y0 + (k1 + 2k2 + 2k3 + k4)/6, dividing by 6 and 3,
// splitting 0.5*(k2 - k1) or (k3 - 0.5*k2), and adding the two weighted sums to y one by one.
class OneVariableGrowth : public testing::TestWithParam<std::tuple<int32_t, double>> {};

TEST_P(OneVariableGrowth, StepMatchesTheIncrementalFormulasBitForBit) {
  auto [kind, start] = GetParam();
  ScriptedDerivative derivative(Growth());
  EXPECT_EQ(StepOnce(kind, start, 0.1, derivative), ReferenceGrowthStep(kind, start, 0.1));
}

INSTANTIATE_TEST_SUITE_P(FixedStepKinds, OneVariableGrowth,
                         testing::Combine(testing::Values(INTEGRATOR_EULER, INTEGRATOR_MIDPOINT,
                                                          INTEGRATOR_RK4),
                                          testing::Values(1.0, 2.7, 0.7, 0.3)));

TEST(OneVariableGrowth, UnitStartAndTenthStepGiveTheTaylorPolynomialOfEachOrder) {
  const double h = 0.1;
  struct Case {
    int32_t kind;
    double polynomial;
  } cases[] = {
      {INTEGRATOR_EULER, 1.0 + h},
      {INTEGRATOR_MIDPOINT, 1.0 + h + h * h / 2.0},
      {INTEGRATOR_RK4, 1.0 + h + h * h / 2.0 + h * h * h / 6.0 + h * h * h * h / 24.0},
  };
  for (const Case& c : cases) {
    ScriptedDerivative derivative(Growth());
    EXPECT_NEAR(StepOnce(c.kind, 1.0, h, derivative), c.polynomial, 4e-16) << "kind " << c.kind;
  }
  ScriptedDerivative euler(Growth());
  ScriptedDerivative midpoint(Growth());
  EXPECT_EQ(StepOnce(INTEGRATOR_EULER, 1.0, h, euler), 1.1);
  EXPECT_EQ(StepOnce(INTEGRATOR_MIDPOINT, 1.0, h, midpoint), 1.105);
}

// Two variables with their own evaluators, logging x and y calls into one string.
class SweepsPerStep : public testing::TestWithParam<SweepCount> {};

TEST_P(SweepsPerStep, ZeroStepLeavesTheVariablesButMakesEveryEvaluationXBeforeY) {
  std::string calls;
  ScriptedDerivative x(ScriptedDerivative::Constant(3.0), 'x', &calls);
  ScriptedDerivative y(ScriptedDerivative::Constant(-2.0), 'y', &calls);
  std::unique_ptr<Integrator> integrator = MakeIntegrator(GetParam().kind, 2);
  integrator->BindVariable(0, &x);
  integrator->BindVariable(1, &y);
  integrator->SetVariable(0, 12.5);
  integrator->SetVariable(1, -7.25);
  integrator->Step();

  EXPECT_EQ(x.value, 12.5);
  EXPECT_EQ(y.value, -7.25);
  EXPECT_EQ(x.Calls(), GetParam().sweeps);
  EXPECT_EQ(y.Calls(), GetParam().sweeps);
  std::string alternating;
  for (int i = 0; i < GetParam().sweeps; ++i) alternating += "xy";
  EXPECT_EQ(calls, alternating);
}

// Each sweep evaluates x, moves x on at once, and only then evaluates y, so y's evaluator sees
// the new x. The one sweep that moves nothing is the adaptive integrator's first, which only
// saves the start and its derivatives. x' grows with every call, so no stage update is zero.
TEST_P(SweepsPerStep, EverySweepMovesXBeforeItEvaluatesY) {
  std::vector<double> seenByX;
  std::vector<double> seenByY;
  ScriptedDerivative x([&seenByX](double value, int call) {
    seenByX.push_back(value);
    return call + 1.0;
  });
  ScriptedDerivative y([&seenByY, &x](double, int) {
    seenByY.push_back(x.value);
    return 0.0;
  });
  std::unique_ptr<Integrator> integrator = MakeIntegrator(GetParam().kind, 2);
  integrator->BindVariable(0, &x);
  integrator->BindVariable(1, &y);
  integrator->SetStepSize(0.5);
  if (auto* adaptive = dynamic_cast<AdaptiveRK4Integrator*>(integrator.get())) {
    const double scale[] = {1.0, 1.0};
    adaptive->SetTolerance(1e300, scale);  // accept the first attempt
  }
  integrator->Step();

  ASSERT_EQ(seenByX.size(), static_cast<std::size_t>(GetParam().sweeps));
  ASSERT_EQ(seenByY.size(), seenByX.size());
  for (std::size_t sweep = 0; sweep < seenByX.size(); ++sweep) {
    const bool savesOnly = GetParam().kind == INTEGRATOR_ADAPTIVE_RK4 && sweep == 0;
    if (savesOnly) {
      EXPECT_EQ(seenByY[sweep], seenByX[sweep]) << "sweep " << sweep;
    } else {
      EXPECT_NE(seenByY[sweep], seenByX[sweep]) << "sweep " << sweep;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SweepsPerStep, testing::ValuesIn(kSweepsPerStep), KindName);

TEST(MakeIntegrator, KindsOutsideZeroToThreeMakeNone) {
  for (int32_t kind : {-1, 4, 5, INT32_MIN, INT32_MAX})
    EXPECT_FALSE(MakeIntegrator(kind, 2)) << kind;
}

}  // namespace
