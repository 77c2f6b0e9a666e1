/*
 * Runs the stage sweeps and keeps their increments for the steps built on them. The stages must
 * run in order, as each takes back the previous offset while adding its own: with k1 = 2 and k2 =
 * 3, Stage2 adds 0.5 to y0 + 1.
 */
#include "integrate/runge_kutta_integrator.h"

#include "integrate/runge_kutta_stages.h"

RungeKuttaIntegrator::RungeKuttaIntegrator(int32_t count)
    : Integrator(count),
      k1(static_cast<std::size_t>(count)),
      k2(static_cast<std::size_t>(count)),
      k3(static_cast<std::size_t>(count)),
      k4(static_cast<std::size_t>(count)) {}

void RungeKuttaIntegrator::Stage1() {
  for (std::size_t i = 0; i < variables.size(); ++i)
    rk::Stage1Update(Value(i), k1[i], Evaluate(i), stepSize);
}

void RungeKuttaIntegrator::Stage2() {
  for (std::size_t i = 0; i < variables.size(); ++i)
    rk::Stage2Update(Value(i), k2[i], k1[i], Evaluate(i), stepSize);
}

void RungeKuttaIntegrator::Stage3() {
  for (std::size_t i = 0; i < variables.size(); ++i)
    rk::Stage3Update(Value(i), k3[i], k2[i], Evaluate(i), stepSize);
}

void RungeKuttaIntegrator::Stage4() {
  for (std::size_t i = 0; i < variables.size(); ++i)
    rk::Stage4Update(Value(i), k4[i], k3[i], Evaluate(i), stepSize);
}

void RungeKuttaIntegrator::Stage2AndRestore() {
  Stage2();
  // This waits for the whole sweep, so evaluators in Stage2 still see earlier variables at their
  // stage values.
  for (std::size_t i = 0; i < variables.size(); ++i) rk::RestoreAfterStage2(Value(i), k2[i]);
}
