#pragma once

#include <vector>

#include "integrate/rk4_integrator.h"
#include "integrate/step_control.h"

// RK4 with step doubling: each attempt runs two half steps and one full step (23 sweeps in all,
// the stage sweeps before every complete RK4 step included), compares them, retries with a
// smaller step while the scaled error exceeds 1, and leaves the proposed next step in stepSize.
class AdaptiveRK4Integrator : public RK4Integrator {
 public:
  explicit AdaptiveRK4Integrator(int32_t variableCount);

  // Sets the tolerance and copies the first N entries of `scale` as the error scale.
  void SetTolerance(double newTolerance, const double* scale);
  // The first stage of each pass; see passIndex.
  void AdaptiveStage1();
  // One accepted step, with the extrapolated result y_half + (y_half - y_full)/15.
  void Step() override;

  double Tolerance() const { return tolerance; }
  const std::vector<double>& ErrorScale() const { return errorScale; }
  int32_t PassIndex() const { return passIndex; }

 protected:
  std::vector<double> savedValues;
  std::vector<double> halfStepValues;
  std::vector<double> savedDerivatives;
  // Until SetTolerance is called every scale is 1.
  std::vector<double> errorScale;
  // growthExponent, shrinkExponent, safetyFactor and growthThreshold.
  StepControl control;
  double tolerance = 1e-6;
  // 0: first half step, 1: second half step, 2: full step; 0 between calls.
  int32_t passIndex = 0;

 private:
  // Runs pass `pass` (PASS_FIRST_HALF, PASS_SECOND_HALF or PASS_FULL): its stage sweeps,
  // then the complete RK4 step that gives its result; passIndex then names the pass after it.
  void RunPass(int32_t pass);
  double ScaledError();
};
