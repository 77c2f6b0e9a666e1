#include "integrate/midpoint_integrator.h"

void MidpointIntegrator::Step() {
  Stage1();
  Stage2AndRestore();
  for (int32_t i = 0; i < variableCount; ++i) Value(i) = Value(i) + k2[i];
}
