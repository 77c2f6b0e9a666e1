#pragma once

#include <vector>

#include "integrate/integrator.h"

// Base of the Runge-Kutta methods: the stage increments k1..k4 (each already times h) and the
// stage sweeps, each of which evaluates every variable once and moves it on at once:
//   Stage1: y0 -> y0 + k1/2   Stage2: -> y0 + k2/2   Stage3: -> y0 + k3   Stage4: -> y0.
class RungeKuttaIntegrator : public Integrator {
 public:
  explicit RungeKuttaIntegrator(int32_t variableCount);

  void Stage1();
  void Stage2();
  void Stage3();
  void Stage4();
  // Stage2, then y <- y - k2/2 for every variable without evaluating: back at y0.
  void Stage2AndRestore();

 protected:
  std::vector<double> k1;
  std::vector<double> k2;
  std::vector<double> k3;
  std::vector<double> k4;
};
