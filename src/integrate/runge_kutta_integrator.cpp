#include "integrate/runge_kutta_integrator.h"

RungeKuttaIntegrator::RungeKuttaIntegrator(int32_t count)
    : Integrator(count),
      k1(static_cast<std::size_t>(count)),
      k2(static_cast<std::size_t>(count)),
      k3(static_cast<std::size_t>(count)),
      k4(static_cast<std::size_t>(count)) {}

void RungeKuttaIntegrator::Stage1() {
  for (std::size_t i = 0; i < variables.size(); ++i) {
    k1[i] = Evaluate(i) * stepSize;
    Value(i) = Value(i) + 0.5 * k1[i];
  }
}

void RungeKuttaIntegrator::Stage2() {
  for (std::size_t i = 0; i < variables.size(); ++i) {
    k2[i] = Evaluate(i) * stepSize;
    Value(i) = Value(i) + 0.5 * (k2[i] - k1[i]);
  }
}

void RungeKuttaIntegrator::Stage3() {
  for (std::size_t i = 0; i < variables.size(); ++i) {
    k3[i] = Evaluate(i) * stepSize;
    Value(i) = Value(i) + (k3[i] - 0.5 * k2[i]);
  }
}

void RungeKuttaIntegrator::Stage4() {
  for (std::size_t i = 0; i < variables.size(); ++i) {
    k4[i] = Evaluate(i) * stepSize;
    Value(i) = Value(i) - k3[i];
  }
}

void RungeKuttaIntegrator::Stage2AndRestore() {
  Stage2();
  for (std::size_t i = 0; i < variables.size(); ++i) Value(i) = Value(i) - 0.5 * k2[i];
}
