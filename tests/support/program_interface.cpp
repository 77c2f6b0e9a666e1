/*
 * Learns the interface of the built programs by running them and reading their output, exit codes
 * or bytes. For pfdtool it parses help text: the top-level help gives the subcommand names, and
 * each name is then run with --help for its own options and exit codes. For flowtab it tries
 * letters one by one, and for environment variables it scans the program file for a name prefix.
 */
#include "support/program_interface.h"

#include <cctype>
#include <set>
#include <sstream>

#include "cli/exit_codes.h"
#include "support/effect_bytes.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// The first word of each entry under the help section `title` ("Options:"), each spelling of
// an option ("-o,--output") split at its commas.
std::vector<std::string> SectionWords(const std::string& help, const std::string& title) {
  std::vector<std::string> words;
  std::istringstream lines(help);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    // A non-empty line that starts without a space is a heading and switches the section on or
    // off; blank lines leave it as it is.
    if (!line.empty() && line[0] != ' ') {
      inside = line == title;
      continue;
    }
    // Entries are indented by exactly two spaces; anything deeper is taken as the continuation of
    // a description.
    if (!inside || line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    // "  -o,--output FILE" yields "-o" and "--output". Without a later space, find gives npos and
    // substr simply runs to the end of the line.
    std::istringstream entry(line.substr(2, line.find(' ', 2) - 2));
    for (std::string word; std::getline(entry, word, ',');) words.push_back(word);
  }
  return words;
}

// The codes of "Exit codes: 0 written; 1 the output ...": the number that begins each part
// between semicolons, up to the end of the paragraph.
std::vector<int> ExitCodes(const std::string& help) {
  std::vector<int> codes;
  std::size_t start = help.find("Exit codes:");
  if (start == std::string::npos) return codes;
  start += std::string("Exit codes:").size();
  // If no blank line follows, the length is huge and substr stops at the end of the help.
  std::string paragraph = help.substr(start, help.find("\n\n", start) - start);
  std::istringstream parts(paragraph);
  for (std::string part; std::getline(parts, part, ';');) {
    std::istringstream words(part);
    int code = 0;
    // A part that does not begin with a number adds nothing.
    if (words >> code) codes.push_back(code);
  }
  return codes;
}

std::string Help(const std::vector<std::string>& args) {
  return RunProgram(PFDTOOL_BINARY, args).out;
}

}  // namespace

std::vector<char> FlowtabOptionLetters() {
  TempDir dir;
  const std::string effect = dir.Write("effect.pfd", BuildEffectBytes(EffectRecipe{}));
  // The output lies in a folder that is not created here, so a run with an accepted letter is not
  // expected to write a table; it ends with some code other than kBadArgument, which is all the
  // loop looks at.
  const std::string unwritable = dir.File("missing/out.tab");
  std::vector<char> letters;
  const std::string candidates = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (char letter : candidates) {
    ProgramRun run =
        RunProgram(FLOWTAB_BINARY, {effect, unwritable, std::string("-") + letter, "1"});
    if (run.exitCode != FlowtabExit::kBadArgument) letters.push_back(letter);
  }
  return letters;
}

std::vector<std::string> PfdtoolOptions() { return SectionWords(Help({"--help"}), "Options:"); }

std::vector<PfdtoolCommand> PfdtoolCommands() {
  std::vector<PfdtoolCommand> commands;
  for (const std::string& name : SectionWords(Help({"--help"}), "Subcommands:")) {
    std::string help = Help({name, "--help"});
    commands.push_back({name, SectionWords(help, "Options:"), ExitCodes(help)});
  }
  return commands;
}

std::vector<std::string> EnvironmentNamesIn(const std::string& programPath) {
  const std::string bytes = ReadFileBytes(programPath);
  const std::string prefix = "FLOWTAB_";
  // The set removes repeated names and returns them sorted.
  std::set<std::string> names;
  for (std::size_t at = bytes.find(prefix); at != std::string::npos;
       at = bytes.find(prefix, at + 1)) {
    std::size_t end = at + prefix.size();
    // The name extends over capitals, digits and underscores. The casts are needed because passing
    // a negative char to isupper or isdigit is undefined.
    while (end < bytes.size() &&
           (std::isupper(static_cast<unsigned char>(bytes[end])) != 0 ||
            std::isdigit(static_cast<unsigned char>(bytes[end])) != 0 || bytes[end] == '_')) {
      ++end;
    }
    // The bare prefix with nothing after it is not counted as a name.
    if (end > at + prefix.size()) names.insert(bytes.substr(at, end - at));
  }
  return {names.begin(), names.end()};
}
