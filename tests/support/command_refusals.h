#pragma once

#include <string>
#include <vector>

class TempDir;

// One way to refuse a pfdtool subcommand: its arguments, the exit code, and how standard error
// begins after "pfdtool COMMAND: ".
struct CommandRefusal {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* message;
};

// Runs "pfdtool `command`" in `dir` with each refusal's arguments and expects its exit code, one
// line on standard error that begins as it says, nothing on standard output, and the folder
// exactly as it was before.
void ExpectRefusals(const std::string& command, const TempDir& dir,
                    const std::vector<CommandRefusal>& refusals);
