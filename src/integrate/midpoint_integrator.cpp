/*
 * Stage2AndRestore must bring y back to y0 before k2 is added.
 */
#include "integrate/midpoint_integrator.h"

#include "integrate/runge_kutta_stages.h"

void MidpointIntegrator::Step() {
  Stage1();
  Stage2AndRestore();
  for (std::size_t i = 0; i < variables.size(); ++i) rk::MidpointFinish(Value(i), k2[i]);
}
