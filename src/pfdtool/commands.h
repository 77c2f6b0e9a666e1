#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "table/compile_settings.h"

// What main found in the environment, once, for the commands: how the engine runs, the folder
// TMPDIR names (empty when unset) for an output's temporary that cannot go beside it, and the
// folder XDG_RUNTIME_DIR names (empty when unset) for design's forwarding page.
struct CommandEnvironment {
  EngineOptions engine;
  std::string tmpdir;
  std::string runtimeDir;
};

// Each subcommand adds itself to the application; the callback it installs runs the command
// and leaves the exit code in `exitCode` (0 on success). Errors go to standard error. The
// commands write their outputs, and compile tables, as `environment` says (it must outlive the
// app).
void AddTraceCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment);
void AddDumpCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment);
void AddBuildCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment);
void AddSchemaCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment);
void AddPreviewCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment);
void AddPortraitCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment);
void AddDesignCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment);
