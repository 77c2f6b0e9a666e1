#include "integrate/euler_integrator.h"

void EulerIntegrator::Step() {
  for (int32_t i = 0; i < variableCount; ++i) {
    double f = Evaluate(i);
    Value(i) = Value(i) + f * stepSize;
  }
}
