#pragma once

// The flowtab program: dispatches on the argument words, shows an effect's texts or compiles it
// into a translation table, prints every message on standard output and returns the exit code.
// This is the only place that chooses exit codes.
int RunFlowtab(int argc, const char* const* argv);

// What flowtab prints, with exit code kNotEnoughMemoryExit, when memory runs out.
extern const char kNotEnoughMemoryMessage[];
