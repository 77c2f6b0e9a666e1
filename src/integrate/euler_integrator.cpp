#include "integrate/euler_integrator.h"

void EulerIntegrator::Step() {
  for (std::size_t i = 0; i < variables.size(); ++i) {
    double f = Evaluate(i);
    Value(i) = Value(i) + f * stepSize;
  }
}
