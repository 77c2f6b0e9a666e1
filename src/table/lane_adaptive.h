#pragma once

// Part of the lane loops: included by table/lane_path_body.h inside a lane path's namespace,
// after table/lane_stages.h, so it includes nothing itself.

// The adaptive step-doubling integrator on L cells at once. An attempt is the same 23 sweeps
// for every lane (two half steps and a full step, each pass its stage sweeps and then a
// complete RK4 step); afterwards each lane judges its own error, and either retries with a
// smaller step or accepts, with the controller rules and the extrapolation of the integrator
// class. Lanes are independent, so a lane that finishes its cell can take up the next one
// while the others carry on.
template <std::size_t L>
class LaneAdaptive {
 public:
  // scaleX, scaleY: the error scale of each coordinate; tolerance divides the largest error.
  LaneAdaptive(const FieldKernel& kernel, uint32_t* rng, double tolerance, double scaleX,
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
    x = halfX_[l] - x;
    const double ex = std::fabs(x / scaleX_);
    if (!(errmax > ex)) errmax = ex;
    y = halfY_[l] - y;
    const double ey = std::fabs(y / scaleY_);
    if (!(errmax > ey)) errmax = ey;
    errmax = errmax / tolerance_;
    double& h = stages.h[l];
    if (errmax > 1.0) {
      x = savedX_[l];
      y = savedY_[l];
      h = (std::pow(errmax, kShrinkExponent) * kSafetyFactor) * h;
      return false;
    }
    if (errmax > GrowthThreshold()) {
      h = (std::pow(errmax, kGrowthExponent) * kSafetyFactor) * h;
    } else {
      h = h + h;
    }
    x = x * kW15 + halfX_[l];
    y = y * kW15 + halfY_[l];
    return true;
  }

  // Puts lane l back where its attempt started, for a lane that has no cell to work on.
  void Rewind(std::size_t l) {
    stages.x[l] = savedX_[l];
    stages.y[l] = savedY_[l];
  }

  LaneStages<L> stages;

 private:
  static constexpr double kShrinkExponent = -0.25;
  static constexpr double kGrowthExponent = -0.2;
  static constexpr double kSafetyFactor = 0.9;
  static constexpr double kW15 = 1.0 / 15.0;

  static double GrowthThreshold() {
    static const double threshold = std::pow(2.0 / 0.9, -5.0);
    return threshold;
  }

  // The first stage of the two passes that start from the saved point: k1 from the saved
  // slope and the current step, without a sweep.
  void StartFromSlope() {
    for (std::size_t l = 0; l < L; ++l) {
      stages.k1x[l] = slopeX_[l] * stages.h[l];
      stages.x[l] = stages.x[l] + 0.5 * stages.k1x[l];
      stages.k1y[l] = slopeY_[l] * stages.h[l];
      stages.y[l] = stages.y[l] + 0.5 * stages.k1y[l];
    }
  }

  // The rest of a pass after its first stage: Stage2 to Stage4, then a complete RK4 step.
  void FinishPass() {
    stages.Stage2();
    stages.Stage3();
    stages.Stage4();
    stages.Rk4Step();
  }

  double tolerance_;
  double scaleX_;
  double scaleY_;
  double savedX_[L] = {}, savedY_[L] = {};
  double slopeX_[L] = {}, slopeY_[L] = {};
  double halfX_[L] = {}, halfY_[L] = {};
};
