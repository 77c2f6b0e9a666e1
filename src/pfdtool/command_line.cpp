/*
 * Runs the command line and turns parse failures into one line on standard error, with a
 * suggestion where a near name is found. RunCommandLine checks the first word itself and then
 * starts the parser; the subcommand callbacks run inside that parse and leave their result in
 * exitCode. After a failure ReportParseError finds the subcommand in argv and scans the words
 * again for an option it lacks. The names compared and suggested are read from the CLI::App, so a
 * newly added subcommand or option is known here too.
 */
#include "pfdtool/command_line.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pfdtool/nearest_word.h"

namespace {

bool IsSubcommand(CLI::App& app, const std::string& word) {
  for (const std::string& name : SubcommandNames(app)) {
    if (word == name) return true;
  }
  return false;
}

// One line on standard error: who complains, what is wrong, and where to read more.
int Complain(const std::string& who, const std::string& problem, const std::string& helpOf) {
  std::fprintf(stderr, "%s: %s; see '%s --help'\n", who.c_str(), problem.c_str(), helpOf.c_str());
  return kCommandLineError;
}

std::string DidYouMean(const std::string& nearest) {
  return nearest.empty() ? "" : " (did you mean '" + nearest + "'?)";
}

int UnknownSubcommand(CLI::App& app, const std::string& who, const std::string& word) {
  return Complain(
      who,
      "unknown subcommand '" + word + "'" + DidYouMean(NearestWord(word, SubcommandNames(app))),
      "pfdtool");
}

// The first word after the subcommand at `start` that looks like an option `command` lacks.
std::string UnknownOption(const CLI::App& command, int start, int argc, char** argv) {
  const std::vector<std::string> known = OptionNames(command);
  for (int i = start; i < argc; ++i) {
    std::string word = argv[i];
    // Words after "--" are positional, whatever they begin with.
    if (word == "--") break;
    // A lone "-" is too short to be an option; it can stand for standard input or output.
    if (word.size() < 2 || word[0] != '-') continue;
    // Words such as -5 or -.5 are taken for negative numbers.
    if (word[1] != '-' && (word[1] == '.' || (word[1] >= '0' && word[1] <= '9'))) continue;
    // "--output=a.pfd" is compared as "--output"; without a "=" the word stays whole.
    word = word.substr(0, word.find('='));
    if (word[1] != '-') word = word.substr(0, 2);  // -ofile
    if (std::find(known.begin(), known.end(), word) == known.end()) return word;
  }
  return "";
}

int ComplainOfOption(const CLI::App& command, const std::string& who, const std::string& option) {
  return Complain(
      who,
      "unknown option '" + option + "'" + DidYouMean(NearestWord(option, OptionNames(command))),
      who);
}

// A message from the parser, as one clause: first letter small, no full stop.
std::string Clause(std::string message) {
  // "Missing value." becomes "missing value", while a word starting with two capitals, such as
  // "JSON", keeps them.
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z' &&
      (message.size() < 2 || !(message[1] >= 'A' && message[1] <= 'Z'))) {
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  }
  while (!message.empty() && (message.back() == '.' || message.back() == '\n')) message.pop_back();
  return message;
}

int ReportParseError(CLI::App& app, const CLI::ParseError& error, int argc, char** argv) {
  int at = 1;
  while (at < argc && !IsSubcommand(app, argv[at])) ++at;
  // No word names a subcommand, so only the options of pfdtool itself can be meant. An unknown one
  // is named before the missing subcommand is.
  if (at == argc) {
    const std::string unknown = UnknownOption(app, 1, argc, argv);
    if (!unknown.empty()) return ComplainOfOption(app, "pfdtool", unknown);
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
      return Complain("pfdtool", "a subcommand is required", "pfdtool");
    }
    return Complain("pfdtool", Clause(error.what()), "pfdtool");
  }
  CLI::App* command = app.get_subcommand(argv[at]);
  const std::string who = "pfdtool " + command->get_name();
  // Only leftover words call for the search; other errors keep the parser's own message.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::string unknown = UnknownOption(*command, at + 1, argc, argv);
    if (!unknown.empty()) return ComplainOfOption(*command, who, unknown);
  }
  return Complain(who, Clause(error.what()), who);
}

}  // namespace

std::vector<std::string> SubcommandNames(CLI::App& app) {
  std::vector<std::string> names;
  // The empty filter selects every subcommand; without an argument the call would give only those
  // already parsed.
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return names;
}

std::vector<std::string> OptionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    // The parser keeps names without dashes; they are put back to match words as typed.
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

void AddHelpCommand(CLI::App& app, int& exitCode) {
  // Shared with the callback, which runs during the parse, after this function has returned.
  auto topic = std::make_shared<std::string>();
  CLI::App* help = app.add_subcommand("help", "Show the help of pfdtool or of one subcommand");
  help->add_option("subcommand", *topic, "The subcommand to describe")->type_name("SUBCOMMAND");
  help->footer(
      "Prints what \"pfdtool --help\" prints, or with SUBCOMMAND what \"pfdtool SUBCOMMAND\n"
      "--help\" prints.\n\n"
      "Exit codes: 0 printed; 2 SUBCOMMAND names no subcommand, or another command-line error.");
  help->callback([&app, topic, &exitCode] {
    // App::help() would describe the help subcommand itself, now that it is the one chosen.
    if (topic->empty()) {
      std::fputs(
          app.get_formatter()->make_help(&app, "pfdtool", CLI::AppFormatMode::Normal).c_str(),
          stdout);
      exitCode = 0;
    } else if (IsSubcommand(app, *topic)) {
      CLI::App* command = app.get_subcommand(*topic);
      std::fputs(command->get_formatter()
                     ->make_help(command, "pfdtool " + *topic, CLI::AppFormatMode::Normal)
                     .c_str(),
                 stdout);
      exitCode = 0;
    } else {
      exitCode = UnknownSubcommand(app, "pfdtool help", *topic);
    }
  });
}

int RunCommandLine(CLI::App& app, int argc, char** argv, const int& exitCode) {
  // Checked before parsing, so a mistyped subcommand gets a suggestion rather than the parser's
  // message. An empty first word also ends up here.
  if (argc > 1 && argv[1][0] != '-' && !IsSubcommand(app, argv[1])) {
    return UnknownSubcommand(app, "pfdtool", argv[1]);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // The parser reports help and version requests as exceptions too, with exit code 0; app.exit
    // prints their text.
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    return ReportParseError(app, error, argc, argv);
  }
  // Read only now, through the reference, because the callbacks set it during the parse.
  return exitCode;
}
