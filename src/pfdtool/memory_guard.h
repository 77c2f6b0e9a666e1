#pragma once

#include <cstdio>
#include <new>

#include "base/out_of_memory.h"

// Runs one subcommand and returns its exit code; when memory runs out on the way, the failure
// becomes "pfdtool NAME: not enough memory" on standard error and kNotEnoughMemoryExit. That
// holds too for an allocation that fails where no handler can catch it: in a destructor while
// an earlier failure unwinds (the JSON library frees with allocations of its own), or on
// another thread.
template <typename Command>
int RunReportingMemory(const char* name, Command command) {
  static char message[80];
  std::snprintf(message, sizeof message, "pfdtool %s: not enough memory\n", name);
  EndUncaughtAllocationFailures(stderr, message);
  try {
    return command();
  } catch (const std::bad_alloc&) {
    std::fputs(message, stderr);
    return kNotEnoughMemoryExit;
  }
}
