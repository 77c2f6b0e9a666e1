/*
 * Stage4 leaves y at y0, where the weighted increments are then added.
 */
#include "integrate/rk4_integrator.h"

#include "integrate/runge_kutta_stages.h"

void RK4Integrator::Step() {
  Stage1();
  Stage2();
  Stage3();
  Stage4();
  for (std::size_t i = 0; i < variables.size(); ++i)
    rk::Rk4Finish(Value(i), k1[i], k2[i], k3[i], k4[i]);
}
