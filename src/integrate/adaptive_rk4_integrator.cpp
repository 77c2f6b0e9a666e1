#include "integrate/adaptive_rk4_integrator.h"

#include <cmath>

namespace {
constexpr double kW15 = 1.0 / 15.0;
}  // namespace

AdaptiveRK4Integrator::AdaptiveRK4Integrator(int32_t count)
    : RK4Integrator(count),
      savedValues(static_cast<std::size_t>(count)),
      halfStepValues(static_cast<std::size_t>(count)),
      savedDerivatives(static_cast<std::size_t>(count)),
      errorScale(static_cast<std::size_t>(count), 1.0),
      growthThreshold(std::pow(2.0 / 0.9, -5.0)) {}

void AdaptiveRK4Integrator::SetTolerance(double newTolerance, const double* scale) {
  tolerance = newTolerance;
  for (int32_t i = 0; i < variableCount; ++i) errorScale[i] = scale[i];
}

void AdaptiveRK4Integrator::AdaptiveStage1() {
  if (passIndex == 1) {
    Stage1();
    return;
  }
  if (passIndex == 0) {
    stepSize = stepSize * 0.5;
    for (int32_t i = 0; i < variableCount; ++i) {
      savedValues[i] = Value(i);
      savedDerivatives[i] = Evaluate(i);
    }
  }
  for (int32_t i = 0; i < variableCount; ++i) {
    k1[i] = savedDerivatives[i] * stepSize;
    Value(i) = Value(i) + 0.5 * k1[i];
  }
}

// The stage sweeps of one pass, then the complete RK4 step that gives its result.
void AdaptiveRK4Integrator::Pass(int32_t nextPass) {
  AdaptiveStage1();
  Stage2();
  Stage3();
  Stage4();
  passIndex = nextPass;
  RK4Integrator::Step();
}

// Turns every variable into its difference half - full and returns the largest scaled error.
double AdaptiveRK4Integrator::ScaledError() {
  double errmax = 0.0;
  for (int32_t i = 0; i < variableCount; ++i) {
    Value(i) = halfStepValues[i] - Value(i);
    double e = std::fabs(Value(i) / errorScale[i]);
    if (!(errmax > e)) errmax = e;
  }
  return errmax / tolerance;
}

void AdaptiveRK4Integrator::Step() {
  bool retry;
  do {
    retry = false;
    Pass(1);
    Pass(2);
    for (int32_t i = 0; i < variableCount; ++i) {
      halfStepValues[i] = Value(i);
      Value(i) = savedValues[i];
    }
    stepSize = stepSize + stepSize;
    Pass(0);
    double errmax = ScaledError();
    if (errmax > 1.0) {
      for (int32_t i = 0; i < variableCount; ++i) Value(i) = savedValues[i];
      stepSize = (std::pow(errmax, shrinkExponent) * safetyFactor) * stepSize;
      retry = true;
    } else if (errmax > growthThreshold) {
      stepSize = (std::pow(errmax, growthExponent) * safetyFactor) * stepSize;
    } else {
      stepSize = stepSize + stepSize;
    }
  } while (retry);
  for (int32_t i = 0; i < variableCount; ++i) Value(i) = Value(i) * kW15 + halfStepValues[i];
}
