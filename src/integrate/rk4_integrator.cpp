#include "integrate/rk4_integrator.h"

namespace {
constexpr double kW6 = 1.0 / 6.0;
constexpr double kW3 = 1.0 / 3.0;
}  // namespace

void RK4Integrator::Step() {
  Stage1();
  Stage2();
  Stage3();
  Stage4();
  for (std::size_t i = 0; i < variables.size(); ++i) {
    Value(i) = Value(i) + ((k1[i] + k4[i]) * kW6 + (k2[i] + k3[i]) * kW3);
  }
}
