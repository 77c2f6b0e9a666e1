#pragma once

// Part of the lane loops: included by table/lane_path_body.h inside a lane path's namespace,
// after table/field_kernel_lanes.h, so it includes nothing itself.

// The stage sweeps of the Runge-Kutta family and the Euler, midpoint and RK4 steps, run on L
// cells at once over the flat kernel. Each lane goes through exactly the arithmetic of the
// integrator classes for its own cell, the same update formulas (integrate/runge_kutta_stages.h): a
// sweep evaluates the field at the lanes' current points and moves each coordinate on at once, the
// stage updates are the same incremental forms, and every lane has its own step h. The kernel is
// evaluated once per sweep.
template <std::size_t L>
class LaneStages {
 public:
  // rng: L generator states, one per lane (see FieldKernel::Velocities).
  LaneStages(const FieldKernel& kernel, flow::Random* rng) : kernel_(kernel), rng_(rng) {}

  // u, v := the field at the lanes' points.
  void Evaluate() { LaneVelocities<L>(kernel_, x, y, u, v, rng_); }

  void Stage1() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      rk::Stage1Update(x[l], k1x[l], u[l], h[l]);
      rk::Stage1Update(y[l], k1y[l], v[l], h[l]);
    }
  }
  void Stage2() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      rk::Stage2Update(x[l], k2x[l], k1x[l], u[l], h[l]);
      rk::Stage2Update(y[l], k2y[l], k1y[l], v[l], h[l]);
    }
  }
  void Stage3() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      rk::Stage3Update(x[l], k3x[l], k2x[l], u[l], h[l]);
      rk::Stage3Update(y[l], k3y[l], k2y[l], v[l], h[l]);
    }
  }
  void Stage4() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      rk::Stage4Update(x[l], k4x[l], k3x[l], u[l], h[l]);
      rk::Stage4Update(y[l], k4y[l], k3y[l], v[l], h[l]);
    }
  }

  void EulerStep() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      rk::EulerUpdate(x[l], u[l], h[l]);
      rk::EulerUpdate(y[l], v[l], h[l]);
    }
  }
  // Stage1, Stage2, back to the start, then the midpoint result.
  void MidpointStep() {
    Stage1();
    Stage2();
    for (std::size_t l = 0; l < L; ++l) {
      rk::RestoreAfterStage2(x[l], k2x[l]);
      rk::RestoreAfterStage2(y[l], k2y[l]);
    }
    for (std::size_t l = 0; l < L; ++l) {
      rk::MidpointFinish(x[l], k2x[l]);
      rk::MidpointFinish(y[l], k2y[l]);
    }
  }
  // The four stages, then the RK4 result.
  void Rk4Step() {
    Stage1();
    Stage2();
    Stage3();
    Stage4();
    for (std::size_t l = 0; l < L; ++l) {
      rk::Rk4Finish(x[l], k1x[l], k2x[l], k3x[l], k4x[l]);
      rk::Rk4Finish(y[l], k1y[l], k2y[l], k3y[l], k4y[l]);
    }
  }

  double x[L] = {};
  double y[L] = {};
  double h[L] = {};
  double u[L] = {};
  double v[L] = {};
  double k1x[L] = {}, k1y[L] = {};
  double k2x[L] = {}, k2y[L] = {};
  double k3x[L] = {}, k3y[L] = {};
  double k4x[L] = {}, k4y[L] = {};

 private:
  const FieldKernel& kernel_;
  flow::Random* rng_;
};
