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
  using Stages = LaneStages<L>;
  using Pack = typename Stages::Pack;
  static constexpr std::size_t N = Stages::N;

  // scaleX, scaleY: the error scale of each coordinate; tolerance divides the largest error.
  LaneAdaptive(const FieldKernel& kernel, flow::Random* rng, double tolerance, double scaleX,
               double scaleY)
      : stages(kernel, rng), tolerance_(tolerance), scaleX_(scaleX), scaleY_(scaleY) {}

  // One attempt on every lane from its current point and step; the points then hold the full
  // step's result, to be judged by Settle.
  void Attempt() {
    for (std::size_t n = 0; n < N; ++n) stages.h[n] = stages.h[n] * 0.5;
    stages.Sweep([this](std::size_t n, const Pack& u, const Pack& v) {
      savedX_[n] = stages.x[n];
      slopeX_[n] = u;
      savedY_[n] = stages.y[n];
      slopeY_[n] = v;
      StartFromSlope(n);
    });
    FinishPass();
    stages.Stage1();
    FinishPass();
    for (std::size_t n = 0; n < N; ++n) {
      halfX_[n] = stages.x[n];
      stages.x[n] = savedX_[n];
      halfY_[n] = stages.y[n];
      stages.y[n] = savedY_[n];
      stages.h[n] = stages.h[n] + stages.h[n];
      StartFromSlope(n);
    }
    FinishPass();
  }

  // Judges lane l's attempt. A rejected attempt puts the lane back at its start with a smaller
  // step and returns false; an accepted one leaves the extrapolated point and the next step.
  bool Settle(std::size_t l) {
    double x = Stages::Get(stages.x, l);
    double y = Stages::Get(stages.y, l);
    const double halfX = Stages::Get(halfX_, l);
    const double halfY = Stages::Get(halfY_, l);
    double errmax = 0.0;
    StepControl::TakeError(errmax, StepControl::Difference(x, halfX, scaleX_));
    StepControl::TakeError(errmax, StepControl::Difference(y, halfY, scaleY_));
    double h = Stages::Get(stages.h, l);
    const bool accepted = control_.Judge(errmax / tolerance_, h);
    Stages::Set(stages.h, l, h);
    if (!accepted) {
      Rewind(l);
      return false;
    }
    Stages::Set(stages.x, l, StepControl::Extrapolate(x, halfX));
    Stages::Set(stages.y, l, StepControl::Extrapolate(y, halfY));
    return true;
  }

  // Puts lane l back where its attempt started, for a lane that has no cell to work on.
  void Rewind(std::size_t l) {
    Stages::Set(stages.x, l, Stages::Get(savedX_, l));
    Stages::Set(stages.y, l, Stages::Get(savedY_, l));
  }

  Stages stages;

 private:
  // The first stage of the two passes that start from the saved point: k1 from the saved
  // slope and the current step, without a sweep.
  void StartFromSlope(std::size_t n) {
    rk::Stage1Update(stages.x[n], stages.k1x[n], slopeX_[n], stages.h[n]);
    rk::Stage1Update(stages.y[n], stages.k1y[n], slopeY_[n], stages.h[n]);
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
  Pack savedX_[N] = {}, savedY_[N] = {};
  Pack slopeX_[N] = {}, slopeY_[N] = {};
  Pack halfX_[N] = {}, halfY_[N] = {};
};
