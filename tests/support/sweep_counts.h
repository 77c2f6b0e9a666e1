#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "integrate/integrator.h"

// How many derivative sweeps one Step of each integrator kind makes (an adaptive attempt that
// is accepted at once makes 23).
struct SweepCount {
  int32_t kind;
  int sweeps;
};

inline constexpr SweepCount kSweepsPerStep[] = {
    {INTEGRATOR_EULER, 1},
    {INTEGRATOR_MIDPOINT, 2},
    {INTEGRATOR_RK4, 4},
    {INTEGRATOR_ADAPTIVE_RK4, 23},
};

inline void PrintTo(const SweepCount& c, std::ostream* os) { *os << "kind " << c.kind; }

// The kind's class name, for parameterised test names.
inline std::string KindName(const testing::TestParamInfo<SweepCount>& info) {
  static const char* const names[] = {"Euler", "Midpoint", "RK4", "AdaptiveRK4"};
  return names[info.param.kind];
}
