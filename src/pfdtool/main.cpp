// pfdtool: the effect designer's companion to flowtab. Subcommands trace streamlines of an
// effect, dump an effect file as JSON, build an effect file from JSON, print the schema of that
// JSON, preview a table as an animation, draw an effect's portrait and design an effect in the
// browser. FLOWTAB_VERSION comes from the CMake project version.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/out_of_memory.h"
#include "base/output_cleanup.h"
#include "base/output_paths.h"
#include "pfdtool/command_line.h"
#include "pfdtool/commands.h"
#include "pfdtool/completion.h"
#include "table/engine_settings.h"

namespace {

constexpr char kNotEnoughMemory[] = "pfdtool: not enough memory\n";

int Run(int argc, char** argv, const CommandEnvironment& environment) {
  CLI::App app{
      "pfdtool: trace, dump, build, preview, portray and design flowtab effect files (.pfd)",
      "pfdtool"};
  app.require_subcommand(1);
  app.set_version_flag("-V,--version", "pfdtool " FLOWTAB_VERSION, "Print the version and exit");
  app.footer(
      "Run \"pfdtool help SUBCOMMAND\" or \"pfdtool SUBCOMMAND --help\" for the arguments,\n"
      "output and exit codes of each. Every subcommand ends with exit code 18 and a message on\n"
      "standard error when memory runs out, and with exit code 2 and one line on standard\n"
      "error, naming the nearest subcommand or option, when the command line is wrong.");
  int exitCode = 0;
  AddTraceCommand(app, exitCode, environment);
  AddDumpCommand(app, exitCode, environment);
  AddBuildCommand(app, exitCode, environment);
  AddSchemaCommand(app, exitCode, environment);
  AddPreviewCommand(app, exitCode, environment);
  AddPortraitCommand(app, exitCode, environment);
  AddDesignCommand(app, exitCode, environment);
  AddHelpCommand(app, exitCode);
  if (argc > 1 && std::string(argv[1]) == kCompleteCommand) {
    return PrintCompletionOffers(app, std::vector<std::string>(argv + 2, argv + argc));
  }
  return RunCommandLine(app, argc, argv, exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  OutputCleanup::Install();
  EndUncaughtAllocationFailures(stderr, kNotEnoughMemory);
  try {
    // The environment is read here once; an invalid engine setting counts as unset.
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const CommandEnvironment environment{
        engine_settings::Options(engine_settings::TextsFrom(std::getenv)), TmpdirFrom(std::getenv),
        runtimeDir != nullptr ? runtimeDir : ""};
    return Run(argc, argv, environment);
  } catch (const std::bad_alloc&) {
    std::fputs(kNotEnoughMemory, stderr);
    return kNotEnoughMemoryExit;
  }
}
