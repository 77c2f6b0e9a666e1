#include "integrate/adaptive_rk4_integrator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/scripted_derivative.h"

namespace {

TEST(AdaptiveRK4Integrator, StartsWithZeroStepDefaultToleranceAndUnitErrorScale) {
  AdaptiveRK4Integrator integrator(3);
  EXPECT_EQ(integrator.StepSize(), 0.0);
  EXPECT_EQ(integrator.Tolerance(), 1e-6);
  EXPECT_EQ(integrator.ErrorScale(), (std::vector<double>{1.0, 1.0, 1.0}));
  EXPECT_EQ(integrator.PassIndex(), 0);
}

TEST(AdaptiveRK4Integrator, SetToleranceCopiesOnlyTheFirstNScaleEntries) {
  AdaptiveRK4Integrator integrator(2);
  double scale[] = {640.0, 480.0, 99.0};
  integrator.SetTolerance(1e-5, scale);
  scale[0] = -1.0;
  EXPECT_EQ(integrator.Tolerance(), 1e-5);
  EXPECT_EQ(integrator.ErrorScale(), (std::vector<double>{640.0, 480.0}));
}

// Scripted attempt. Each variable's evaluator is called once per sweep, so its call index is the
// sweep index: the complete RK4 steps of the two half steps are sweeps 4-7 and 12-15, that of
// the full step is 19-22. The derivative is `halfStep` in the former, `fullStep` in the latter
// and 0 in every other sweep, including every sweep of a later attempt. With these few-bit
// dyadic values every stage sweep comes back to the pass's start exactly, so each RK4 step
// moves a variable by the constant-derivative increment below and half - full is exactly -111.
// x's half steps end at 0, so the rounding of the extrapolation -111 * w15 shows undisturbed;
// the step 0.75 is no power of two, so the grouping of the step-size products shows too.
constexpr double kStartX = -0.75;
constexpr double kStartY = 2.0;
constexpr double kStep = 0.75;
constexpr double kHalfStepDerivative = 1.0;
constexpr double kFullStepDerivative = 149.0;

ScriptedDerivative::Rule AttemptScript() {
  return [](double, int sweep) {
    if ((sweep >= 4 && sweep < 8) || (sweep >= 12 && sweep < 16)) return kHalfStepDerivative;
    if (sweep >= 19 && sweep < 23) return kFullStepDerivative;
    return 0.0;
  };
}

// What one RK4 step with constant derivative f adds over step h.
double Rk4Increment(double f, double h) {
  const double k = f * h;
  return (k + k) * (1.0 / 6.0) + (k + k) * (1.0 / 3.0);
}

double HalfStepsEnd(double start) {
  return (start + Rk4Increment(kHalfStepDerivative, kStep * 0.5)) +
         Rk4Increment(kHalfStepDerivative, kStep * 0.5);
}

double HalfMinusFull(double start) {
  return HalfStepsEnd(start) - (start + Rk4Increment(kFullStepDerivative, kStep));
}

// A tolerance t for which error / t is exactly `target`, searched a few ulps around error / target.
double ToleranceGiving(double error, double target) {
  double up = error / target;
  double down = up;
  for (int i = 0; i < 64; ++i) {
    if (error / up == target) return up;
    if (error / down == target) return down;
    up = std::nextafter(up, std::numeric_limits<double>::infinity());
    down = std::nextafter(down, 0.0);
  }
  return std::numeric_limits<double>::quiet_NaN();
}

struct ErrorCase {
  const char* name;
  double errmax;  // the scaled error the attempt is arranged to produce
  double scaleX;
  double scaleY;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class AdaptiveAttempt : public testing::TestWithParam<ErrorCase> {
 protected:
  AdaptiveAttempt() : x(AttemptScript()), y(AttemptScript()), integrator(2) {
    integrator.BindVariable(0, &x);
    integrator.BindVariable(1, &y);
    integrator.SetVariable(0, kStartX);
    integrator.SetVariable(1, kStartY);
    integrator.SetStepSize(kStep);
  }

  ScriptedDerivative x;
  ScriptedDerivative y;
  AdaptiveRK4Integrator integrator;
};

// Both variables carry the same difference; the smaller scale gives the larger error, so the
// cases with the smaller scale on either side show that the largest term over all variables counts.
TEST_P(AdaptiveAttempt, AcceptsAtErrmaxOneAndRejectsAboveWithTheStepRules) {
  const ErrorCase& c = GetParam();
  ASSERT_EQ(HalfMinusFull(kStartX), HalfMinusFull(kStartY));
  ASSERT_NE(HalfMinusFull(kStartX), 0.0);
  const double largestTerm = std::fabs(HalfMinusFull(kStartX) / std::min(c.scaleX, c.scaleY));
  const double tolerance = ToleranceGiving(largestTerm, c.errmax);
  ASSERT_FALSE(std::isnan(tolerance)) << "no tolerance gives errmax " << c.errmax;
  const double scale[] = {c.scaleX, c.scaleY};
  integrator.SetTolerance(tolerance, scale);
  integrator.Step();

  const double growthThreshold = std::pow(2.0 / 0.9, -5.0);
  const bool rejected = c.errmax > 1.0;
  double nextStep;
  if (rejected) {
    // The retry at the shrunken step meets derivatives of 0 only: no error, so it doubles.
    const double retryStep = (std::pow(c.errmax, -0.25) * 0.9) * kStep;
    nextStep = retryStep + retryStep;
  } else if (c.errmax > growthThreshold) {
    nextStep = (std::pow(c.errmax, -0.2) * 0.9) * kStep;
  } else {
    nextStep = kStep + kStep;
  }
  EXPECT_EQ(integrator.StepSize(), nextStep);
  EXPECT_EQ(x.Calls(), rejected ? 46 : 23);
  EXPECT_EQ(y.Calls(), rejected ? 46 : 23);
  EXPECT_EQ(integrator.PassIndex(), 0);
  if (rejected) {
    // The retry starts again from the saved start, not from the differences or half steps.
    EXPECT_EQ(x.value, kStartX);
    EXPECT_EQ(y.value, kStartY);
  } else {
    EXPECT_EQ(x.value, HalfMinusFull(kStartX) * (1.0 / 15.0) + HalfStepsEnd(kStartX));
    EXPECT_EQ(y.value, HalfMinusFull(kStartY) * (1.0 / 15.0) + HalfStepsEnd(kStartY));
  }
}

const double kGrowthThreshold = std::pow(2.0 / 0.9, -5.0);

INSTANTIATE_TEST_SUITE_P(
    ErrorLevels, AdaptiveAttempt,
    testing::Values(ErrorCase{"AtGrowthThresholdDoubles", kGrowthThreshold, 1.0, 2.0},
                    ErrorCase{"JustAboveGrowthThresholdGrowsByLessThanTwo",
                              kGrowthThreshold * 1.001, 2.0, 1.0},
                    ErrorCase{"HalfGrows", 0.5, 1.0, 2.0},
                    ErrorCase{"ExactlyOneIsAcceptedAndShrinks", 1.0, 2.0, 1.0},
                    ErrorCase{"ExactlyOneWithOtherScale", 1.0, 1.0, 4.0},
                    ErrorCase{"JustAboveOneIsRejected", std::nextafter(1.0, 2.0), 1.0, 2.0},
                    ErrorCase{"FiveIsRejected", 5.0, 2.0, 1.0}),
    [](const testing::TestParamInfo<ErrorCase>& testCase) {
      return std::string(testCase.param.name);
    });

// A zero scale with a nonzero difference makes the error infinite: the attempt is rejected and
// the next step is 0. The retry then stands still, its 0/0 term is not a number and does not
// reject, and doubling 0 keeps the integrator stopped from then on.
TEST(AdaptiveRK4Integrator, ZeroErrorScaleWithADifferenceStopsThePoint) {
  ScriptedDerivative x(ScriptedDerivative::Constant(1.0));
  ScriptedDerivative y(
      [](double, int sweep) { return sweep < 23 ? AttemptScript()(0.0, sweep) : 1.0; });
  AdaptiveRK4Integrator integrator(2);
  integrator.BindVariable(0, &x);
  integrator.BindVariable(1, &y);
  integrator.SetVariable(0, kStartX);
  integrator.SetVariable(1, kStartY);
  integrator.SetStepSize(kStep);
  const double scale[] = {1.0, 0.0};
  integrator.SetTolerance(1e-6, scale);
  for (int call = 0; call < 2; ++call) {
    integrator.Step();
    EXPECT_EQ(x.value, kStartX);
    EXPECT_EQ(y.value, kStartY);
    EXPECT_EQ(integrator.StepSize(), 0.0);
  }
}

// An error term that is not a number replaces the running maximum, and the comparison with 1
// then fails: x's difference alone would reject the attempt, but y's 0/0 term after it hides it.
TEST(AdaptiveRK4Integrator, NotANumberTermAfterALargeErrorLetsTheAttemptThrough) {
  ScriptedDerivative x(AttemptScript());
  ScriptedDerivative y(ScriptedDerivative::Constant(0.0));
  AdaptiveRK4Integrator integrator(2);
  integrator.BindVariable(0, &x);
  integrator.BindVariable(1, &y);
  integrator.SetVariable(0, kStartX);
  integrator.SetVariable(1, kStartY);
  integrator.SetStepSize(kStep);
  const double scale[] = {1.0, 0.0};
  integrator.SetTolerance(1e-6, scale);
  integrator.Step();
  EXPECT_EQ(x.Calls(), 23);
  EXPECT_EQ(x.value, HalfMinusFull(kStartX) * (1.0 / 15.0) + HalfStepsEnd(kStartX));
  EXPECT_EQ(y.value, kStartY);
  EXPECT_EQ(integrator.StepSize(), kStep + kStep);
}

}  // namespace
