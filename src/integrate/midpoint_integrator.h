#pragma once

#include "integrate/runge_kutta_integrator.h"

// The midpoint rule, two sweeps per step: Stage1, Stage2AndRestore, then y <- y + k2.
class MidpointIntegrator : public RungeKuttaIntegrator {
 public:
  using RungeKuttaIntegrator::RungeKuttaIntegrator;
  void Step() override;
};
