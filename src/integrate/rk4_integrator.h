#pragma once

#include "integrate/runge_kutta_integrator.h"

// Classic fourth-order Runge-Kutta, four sweeps per step, then
// y <- y + ((k1 + k4)*w6 + (k2 + k3)*w3) with w6, w3 the doubles nearest 1/6 and 1/3.
class RK4Integrator : public RungeKuttaIntegrator {
 public:
  using RungeKuttaIntegrator::RungeKuttaIntegrator;
  void Step() override;
};
