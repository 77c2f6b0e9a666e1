// pfdtool: the effect designer's companion to flowtab. Subcommands trace streamlines of an
// effect, dump an effect file as JSON and build an effect file from JSON.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <new>

#include "cli/out_of_memory.h"
#include "cli/output_cleanup.h"
#include "pfdtool/commands.h"

namespace {

constexpr char kNotEnoughMemory[] = "pfdtool: not enough memory\n";

int Run(int argc, char** argv) {
  CLI::App app{"pfdtool: trace, dump and build flowtab effect files (.pfd)", "pfdtool"};
  app.require_subcommand(1);
  app.footer(
      "Run \"pfdtool SUBCOMMAND --help\" for the arguments, output and exit codes of each.\n"
      "Every subcommand ends with exit code 18 and a message on standard error when memory runs out.");
  int exitCode = 0;
  AddTraceCommand(app, exitCode);
  AddDumpCommand(app, exitCode);
  AddBuildCommand(app, exitCode);
  CLI11_PARSE(app, argc, argv);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  OutputCleanup::Install();
  EndUncaughtAllocationFailures(stderr, kNotEnoughMemory);
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs(kNotEnoughMemory, stderr);
    return kNotEnoughMemoryExit;
  }
}
