#include "integrate/midpoint_integrator.h"

void MidpointIntegrator::Step() {
  Stage1();
  Stage2AndRestore();
  for (std::size_t i = 0; i < variables.size(); ++i) Value(i) = Value(i) + k2[i];
}
