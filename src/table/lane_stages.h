#pragma once

// Part of the lane loops: included by table/lane_path_body.h inside a lane path's namespace,
// after table/field_kernel_lanes.h, so it includes nothing itself.

// The stage sweeps of the Runge-Kutta family and the Euler, midpoint and RK4 steps, run on L
// cells at once over the flat kernel. Each lane goes through exactly the arithmetic of the
// integrator classes for its own cell: a sweep evaluates the field at the lanes' current
// points and moves each coordinate on at once, the stage updates are the same incremental
// forms, and every lane has its own step h. The kernel is evaluated once per sweep.
template <std::size_t L>
class LaneStages {
 public:
  // rng: L generator states, one per lane (see FieldKernel::Velocities).
  LaneStages(const FieldKernel& kernel, uint32_t* rng) : kernel_(kernel), rng_(rng) {}

  // u, v := the field at the lanes' points.
  void Evaluate() { LaneVelocities<L>(kernel_, x, y, u, v, rng_); }

  void Stage1() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      k1x[l] = u[l] * h[l];
      x[l] = x[l] + 0.5 * k1x[l];
      k1y[l] = v[l] * h[l];
      y[l] = y[l] + 0.5 * k1y[l];
    }
  }
  void Stage2() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      k2x[l] = u[l] * h[l];
      x[l] = x[l] + 0.5 * (k2x[l] - k1x[l]);
      k2y[l] = v[l] * h[l];
      y[l] = y[l] + 0.5 * (k2y[l] - k1y[l]);
    }
  }
  void Stage3() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      k3x[l] = u[l] * h[l];
      x[l] = x[l] + (k3x[l] - 0.5 * k2x[l]);
      k3y[l] = v[l] * h[l];
      y[l] = y[l] + (k3y[l] - 0.5 * k2y[l]);
    }
  }
  void Stage4() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      k4x[l] = u[l] * h[l];
      x[l] = x[l] - k3x[l];
      k4y[l] = v[l] * h[l];
      y[l] = y[l] - k3y[l];
    }
  }

  // y <- y + f*h.
  void EulerStep() {
    Evaluate();
    for (std::size_t l = 0; l < L; ++l) {
      x[l] = x[l] + u[l] * h[l];
      y[l] = y[l] + v[l] * h[l];
    }
  }
  // Stage1, Stage2, back to the start by y <- y - k2/2, then y <- y + k2.
  void MidpointStep() {
    Stage1();
    Stage2();
    for (std::size_t l = 0; l < L; ++l) {
      x[l] = x[l] - 0.5 * k2x[l];
      y[l] = y[l] - 0.5 * k2y[l];
    }
    for (std::size_t l = 0; l < L; ++l) {
      x[l] = x[l] + k2x[l];
      y[l] = y[l] + k2y[l];
    }
  }
  // The four stages, then y <- y + ((k1 + k4)*w6 + (k2 + k3)*w3).
  void Rk4Step() {
    Stage1();
    Stage2();
    Stage3();
    Stage4();
    for (std::size_t l = 0; l < L; ++l) {
      x[l] = x[l] + ((k1x[l] + k4x[l]) * kW6 + (k2x[l] + k3x[l]) * kW3);
      y[l] = y[l] + ((k1y[l] + k4y[l]) * kW6 + (k2y[l] + k3y[l]) * kW3);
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
  static constexpr double kW6 = 1.0 / 6.0;
  static constexpr double kW3 = 1.0 / 3.0;

  const FieldKernel& kernel_;
  uint32_t* rng_;
};
