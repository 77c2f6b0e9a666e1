#pragma once

// Part of the lane loops: included by table/lane_path_body.h inside a lane path's namespace,
// after table/lane_stages.h, so it includes nothing itself.

// The adaptive step-doubling integrator on L cells at once. An attempt is the same 23 sweeps
// for every lane (two half steps and a full step, each pass its stage sweeps and then a
// complete RK4 step); afterwards each lane judges its own error, and either retries with a
// smaller step or accepts, with the controller rules and the extrapolation of the integrator
// class (integrate/step_control.h). Lanes are independent, so a lane that finishes its cell
// can take up the next one while the others carry on.
template <std::size_t L>
class LaneAdaptive {
 public:
  // scaleX, scaleY: the error scale of each coordinate; tolerance divides the largest error.
  LaneAdaptive(const FieldKernel& kernel, flow::Random* rng, double tolerance, double scaleX,
               double scaleY)
      : stages(kernel, rng), tolerance_(tolerance), scaleX_(scaleX), scaleY_(scaleY) {}

  // One attempt on every lane from its current point and step; the points then hold the full
  // step's result, to be judged by Settle.
  void Attempt() {
    for (std::size_t l = 0; l < L; ++l) stages.h[l] = stages.h[l] * 0.5;
    stages.Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      savedX_[l] = stages.x[l];
      slopeX_[l] = stages.u[l];
      savedY_[l] = stages.y[l];
      slopeY_[l] = stages.v[l];
    }
    StartFromSlope();
    FinishPass();
    stages.Stage1();
    FinishPass();
    for (std::size_t l = 0; l < L; ++l) {
      halfX_[l] = stages.x[l];
      stages.x[l] = savedX_[l];
      halfY_[l] = stages.y[l];
      stages.y[l] = savedY_[l];
    }
    for (std::size_t l = 0; l < L; ++l) stages.h[l] = stages.h[l] + stages.h[l];
    StartFromSlope();
    FinishPass();
  }

  // Judges lane l's attempt. A rejected attempt puts the lane back at its start with a smaller
  // step and returns false; an accepted one leaves the extrapolated point and the next step.
  bool Settle(std::size_t l) {
    double& x = stages.x[l];
    double& y = stages.y[l];
    double errmax = 0.0;
    StepControl::TakeError(errmax, StepControl::Difference(x, halfX_[l], scaleX_));
    StepControl::TakeError(errmax, StepControl::Difference(y, halfY_[l], scaleY_));
    if (!control_.Judge(errmax / tolerance_, stages.h[l])) {
      x = savedX_[l];
      y = savedY_[l];
      return false;
    }
    x = StepControl::Extrapolate(x, halfX_[l]);
    y = StepControl::Extrapolate(y, halfY_[l]);
    return true;
  }

  // Puts lane l back where its attempt started, for a lane that has no cell to work on.
  void Rewind(std::size_t l) {
    stages.x[l] = savedX_[l];
    stages.y[l] = savedY_[l];
  }

  LaneStages<L> stages;

 private:
  // The first stage of the two passes that start from the saved point: k1 from the saved
  // slope and the current step, without a sweep.
  void StartFromSlope() {
    for (std::size_t l = 0; l < L; ++l) {
      rk::Stage1Update(stages.x[l], stages.k1x[l], slopeX_[l], stages.h[l]);
      rk::Stage1Update(stages.y[l], stages.k1y[l], slopeY_[l], stages.h[l]);
    }
  }

  // The rest of a pass after its first stage: Stage2 to Stage4, then a complete RK4 step.
  void FinishPass() {
    stages.Stage2();
    stages.Stage3();
    stages.Stage4();
    stages.Rk4Step();
  }

  StepControl control_;
  double tolerance_;
  double scaleX_;
  double scaleY_;
  double savedX_[L] = {}, savedY_[L] = {};
  double slopeX_[L] = {}, slopeY_[L] = {};
  double halfX_[L] = {}, halfY_[L] = {};
};
