/*
 * Each variable moves on before the next one's derivative is evaluated.
 */
#include "integrate/euler_integrator.h"

#include "integrate/runge_kutta_stages.h"

void EulerIntegrator::Step() {
  for (std::size_t i = 0; i < variables.size(); ++i)
    rk::EulerUpdate(Value(i), Evaluate(i), stepSize);
}
