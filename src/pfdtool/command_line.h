#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// pfdtool's command line as a shell user expects it: `pfdtool help [SUBCOMMAND]`, -V for the
// version, and mistakes reported in one line on standard error that names the nearest
// subcommand or option and points at --help, with exit code 2. Each subcommand's own errors
// keep their own codes.

// The exit code of command-line mistakes.
inline constexpr int kCommandLineError = 2;

// The names of the subcommands of `app`, and the spellings of a command's options ("--frames",
// "-o"), in the order they were added.
std::vector<std::string> SubcommandNames(CLI::App& app);
std::vector<std::string> OptionNames(const CLI::App& command);

// Adds the help subcommand, which prints the help of `app` or of the subcommand it names.
void AddHelpCommand(CLI::App& app, int& exitCode);

// Parses the words into `app` (whose subcommands run from their callbacks, leaving their code
// in `exitCode`) and returns the exit code: 0 after --help or --version, kCommandLineError
// after a mistake, else `exitCode`.
int RunCommandLine(CLI::App& app, int argc, char** argv, const int& exitCode);
