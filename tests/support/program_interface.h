#pragma once

#include <string>
#include <vector>

// What the built programs accept, found by running them (and, for environment variables, by
// reading them), so that the manual pages and the completions are checked against the
// programs themselves and a new option, subcommand or exit code shows up without being listed.

// The option letters flowtab's compile path accepts: each letter or digit that, given the
// argument "1", is not refused as an unknown option.
std::vector<char> FlowtabOptionLetters();

// One subcommand of pfdtool as its own --help describes it.
struct PfdtoolCommand {
  std::string name;
  std::vector<std::string> options;  // every spelling: "-o", "--output", "-h", "--help"
  std::vector<int> exitCodes;        // from the help's "Exit codes:" paragraph, in its order
};

// pfdtool's own options, from `pfdtool --help`.
std::vector<std::string> PfdtoolOptions();

// Each subcommand that `pfdtool --help` lists, in its order.
std::vector<PfdtoolCommand> PfdtoolCommands();

// The names FLOWTAB_... that occur in the program file: the environment variables it reads.
std::vector<std::string> EnvironmentNamesIn(const std::string& programPath);
