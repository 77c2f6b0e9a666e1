#include "pfdtool/commands.h"

void AddTraceCommand(CLI::App& app, int& exitCode) {
  app.add_subcommand("trace", "Trace streamlines of an effect (not built yet)")->callback([&exitCode] { exitCode = 1; });
}
