#pragma once

#include <cstdio>
#include <new>

#include "base/out_of_memory.h"

// Runs one subcommand and returns its exit code; when memory runs out on the way, the failure
// becomes "pfdtool NAME: not enough memory" on standard error and kNotEnoughMemoryExit.
template <typename Command>
int RunReportingMemory(const char* name, Command command) {
  try {
    return command();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "pfdtool %s: not enough memory\n", name);
    return kNotEnoughMemoryExit;
  }
}
