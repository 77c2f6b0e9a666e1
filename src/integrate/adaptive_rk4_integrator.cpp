/*
 * Advances the variables by one accepted step, using step doubling. Step crosses the interval in
 * two half passes, puts the starting values back, crosses it again in one full pass and lets
 * StepControl judge the difference. passIndex tells AdaptiveStage1 which pass is running, and
 * stepSize is halved there and doubled again in Step.
 */
#include "integrate/adaptive_rk4_integrator.h"

#include "integrate/runge_kutta_stages.h"

namespace {

// The three passes of one attempt, as passIndex counts them.
enum AdaptivePass : int32_t {
  PASS_FIRST_HALF = 0,
  PASS_SECOND_HALF = 1,
  PASS_FULL = 2,
};

}  // namespace

AdaptiveRK4Integrator::AdaptiveRK4Integrator(int32_t count)
    : RK4Integrator(count),
      savedValues(static_cast<std::size_t>(count)),
      halfStepValues(static_cast<std::size_t>(count)),
      savedDerivatives(static_cast<std::size_t>(count)),
      errorScale(static_cast<std::size_t>(count), 1.0) {}

void AdaptiveRK4Integrator::SetTolerance(double newTolerance, const double* scale) {
  tolerance = newTolerance;
  for (std::size_t i = 0; i < variables.size(); ++i) errorScale[i] = scale[i];
}

void AdaptiveRK4Integrator::AdaptiveStage1() {
  if (passIndex == PASS_SECOND_HALF) {
    Stage1();
    return;
  }
  if (passIndex == PASS_FIRST_HALF) {
    // Halved once for both half passes: a step of 0.2 runs as 0.1, 0.1 and then 0.2.
    stepSize = stepSize * 0.5;
    for (std::size_t i = 0; i < variables.size(); ++i) {
      savedValues[i] = Value(i);
      savedDerivatives[i] = Evaluate(i);
    }
  }
  // The full pass starts from the same values as the first half, so the saved derivatives serve
  // both. The second half starts from new values and takes the ordinary Stage1.
  for (std::size_t i = 0; i < variables.size(); ++i)
    rk::Stage1Update(Value(i), k1[i], savedDerivatives[i], stepSize);
}

void AdaptiveRK4Integrator::RunPass(int32_t pass) {
  passIndex = pass;
  AdaptiveStage1();
  Stage2();
  Stage3();
  Stage4();
  passIndex = pass == PASS_FULL ? PASS_FIRST_HALF : pass + 1;
  // The RK4 step itself, not the virtual Step that this class replaces.
  RK4Integrator::Step();
}

// Turns every variable into its difference half - full and returns the largest scaled error.
double AdaptiveRK4Integrator::ScaledError() {
  double errmax = 0.0;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    StepControl::TakeError(errmax,
                           StepControl::Difference(Value(i), halfStepValues[i], errorScale[i]));
  }
  return errmax / tolerance;
}

void AdaptiveRK4Integrator::Step() {
  bool accepted;
  do {
    RunPass(PASS_FIRST_HALF);
    RunPass(PASS_SECOND_HALF);
    for (std::size_t i = 0; i < variables.size(); ++i) {
      halfStepValues[i] = Value(i);
      Value(i) = savedValues[i];
    }
    stepSize = stepSize + stepSize;
    RunPass(PASS_FULL);
    accepted = control.Judge(ScaledError(), stepSize);
    if (!accepted) {
      // ScaledError has overwritten the variables with differences, so a retry needs the starting
      // values back.
      for (std::size_t i = 0; i < variables.size(); ++i) Value(i) = savedValues[i];
    }
  } while (!accepted);
  // Each variable still holds half - full here. With half 1.0 and full 0.85 that is 0.15, and the
  // result is 1.0 + 0.15/15 = 1.01.
  for (std::size_t i = 0; i < variables.size(); ++i)
    Value(i) = StepControl::Extrapolate(Value(i), halfStepValues[i]);
}
