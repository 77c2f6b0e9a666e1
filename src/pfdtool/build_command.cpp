#include "pfdtool/commands.h"

void AddBuildCommand(CLI::App& app, int& exitCode) {
  app.add_subcommand("build", "Write an effect file from JSON (not built yet)")->callback([&exitCode] { exitCode = 1; });
}
