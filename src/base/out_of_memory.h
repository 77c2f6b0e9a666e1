#pragma once

#include <cstdio>

// Running out of memory is an outcome of its own in flowtab and pfdtool: a one-line message and
// this exit code, never an abort.
constexpr int kNotEnoughMemoryExit = 18;

// From now on, an allocation failure that no caller handles (one thrown on another thread, or
// through a function that may not throw) prints `message` on `stream` and ends the process with
// kNotEnoughMemoryExit, after the output files being written are removed (OutputCleanup). Any
// other uncaught exception ends the process as the runtime's own handler would.
void EndUncaughtAllocationFailures(std::FILE* stream, const char* message);
