#include "pfdtool/commands.h"

void AddDumpCommand(CLI::App& app, int& exitCode) {
  app.add_subcommand("dump", "Write an effect file as JSON (not built yet)")->callback([&exitCode] { exitCode = 1; });
}
