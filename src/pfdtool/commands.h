#pragma once

#include <CLI/CLI.hpp>

#include "table/compile_settings.h"

// Each subcommand adds itself to the application; the callback it installs runs the command
// and leaves the exit code in `exitCode` (0 on success). Errors go to standard error. The
// commands that compile tables run the engine as `engine` says (which must outlive the app).
void AddTraceCommand(CLI::App& app, int& exitCode);
void AddDumpCommand(CLI::App& app, int& exitCode);
void AddBuildCommand(CLI::App& app, int& exitCode);
void AddSchemaCommand(CLI::App& app, int& exitCode);
void AddPreviewCommand(CLI::App& app, int& exitCode, const EngineOptions& engine);
void AddPortraitCommand(CLI::App& app, int& exitCode, const EngineOptions& engine);
void AddDesignCommand(CLI::App& app, int& exitCode, const EngineOptions& engine);
