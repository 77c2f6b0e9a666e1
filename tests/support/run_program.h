#pragma once

#include <string>
#include <vector>

// What a finished program run left: its exit code (-1 when it did not exit normally) and
// everything it wrote to standard output and standard error.
struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `args` (the program name is added as argument 0) in folder `cwd`
// (the current folder when empty), with no standard input.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd = "");
