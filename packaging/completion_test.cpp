// The bash, zsh and fish completions, each asked as its shell asks it (bash: COMP_WORDS and
// COMP_CWORD set and the function called; zsh: words and CURRENT set under stand-ins for the
// completion system; fish: complete -C): file names by extension, option codes and values, and
// every subcommand and option that the programs themselves have.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_interface.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The completion file of `program` for `shell`.
std::string CompletionFile(const std::string& program, const std::string& shell) {
  return std::string(FLOWTAB_SOURCE_DIR) + "/packaging/" + program + "." + shell + "-completion";
}

// The script that asks `shell` for the completion of `line` (the program and the words after
// it, the last one being typed) as the shell itself would: bash through COMP_WORDS and the
// completion function, zsh through its completion function with the words and CURRENT set and
// compadd and _files standing in for the completion system (_files lists what its pattern
// matches, as the real one would offer), fish through complete -C.
std::vector<std::string> ShellCommand(const std::string& shell, const std::string& program,
                                      const std::vector<std::string>& words) {
  const std::string path = "PATH=" + Quoted(FLOWTAB_BUILD_DIR) + ":\"$PATH\"\n";
  std::string line = Quoted(program);
  for (const std::string& word : words) line += " " + Quoted(word);
  if (shell == "bash") {
    std::string script = path + "source " + Quoted(CompletionFile(program, shell)) + " || exit 3\n";
    script += "COMP_WORDS=(" + line + ")\nCOMP_CWORD=" + std::to_string(words.size()) + "\n";
    script += "_" + program + "\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    return {BASH_BINARY, "--norc", "--noprofile", "-c", script};
  }
  if (shell == "zsh") {
    std::string script = path;
    // compadd offers, as the completion system does, the words that begin with PREFIX.
    script +=
        "compadd() { local w; for w in \"${(@P)2}\"; do [[ $w == \"$PREFIX\"* ]] && "
        "print -r -- $w; done; }\n";
    script += "PREFIX=" + Quoted(words.empty() ? "" : words.back()) + "\n";
    script +=
        "_files() { if [[ $1 == -g ]]; then print -rl -- $PREFIX${~2}(N) $PREFIX*/(N); "
        "else print -rl -- $PREFIX*(N); fi; }\n";
    script += "words=(" + line + ")\nCURRENT=" + std::to_string(words.size() + 1) + "\n";
    // The function's status says whether anything was offered; no offer is no error here.
    script += "source " + Quoted(CompletionFile(program, shell)) + "\ntrue\n";
    return {ZSH_BINARY, "-f", "-c", script};
  }
  std::string commandLine = program;
  for (const std::string& word : words) commandLine += " " + word;
  std::string script = "set -x PATH " + Quoted(FLOWTAB_BUILD_DIR) + " $PATH\n";
  script += "source " + Quoted(CompletionFile(program, shell)) + "; or exit 3\n";
  script += "complete -C" + Quoted(commandLine) + "\n";
  return {FISH_BINARY, "--no-config", "-c", script};
}

// What the completion of `program` in `shell` offers for the last of `words` (the words after
// the program name), run in `folder` with the built programs first on PATH; folders are named
// without the slash some shells add.
// Whether the shell is there to be asked (zsh and fish are optional for building).
bool ShellInstalled(const std::string& shell) {
  const std::string binary = shell == "zsh"    ? ZSH_BINARY
                             : shell == "fish" ? FISH_BINARY
                                               : BASH_BINARY;
  return binary.find("NOTFOUND") == std::string::npos && !binary.empty();
}

std::vector<std::string> Complete(const std::string& program, const std::vector<std::string>& words,
                                  const std::string& folder, const std::string& shell = "bash") {
  std::vector<std::string> command = ShellCommand(shell, program, words);
  const std::string binary = command.front();
  command.erase(command.begin());
  ProgramRun run = RunProgram(binary, command, folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> offered;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '/') line.pop_back();
    line = line.substr(0, line.find('\t'));  // fish may add a description
    if (!line.empty()) offered.push_back(line);
  }
  std::sort(offered.begin(), offered.end());
  offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
  return offered;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

// A folder holding one file of each extension the programs take, another file and a folder.
class CompletionTest : public ::testing::Test {
 public:
  CompletionTest() {
    for (const char* name :
         {"wave.pfd", "wave.tab", "wave.json", "notes.txt", "pic.png", "pic.svg", "anim.gif"})
      folder_.Write(name, "");
    folder_.Write("more.pfd", "");
    std::filesystem::create_directory(folder_.File("effects"));
  }

  std::vector<std::string> Complete(const std::string& program,
                                    const std::vector<std::string>& words,
                                    const std::string& shell = "bash") {
    return ::Complete(program, words, folder_.path(), shell);
  }

  TempDir folder_;
};

struct Case {
  const char* program;
  std::vector<std::string> words;
  std::vector<std::string> offered;
};

// Each case's offers, in each shell that is installed.
template <std::size_t N>
void ExpectInEveryShell(CompletionTest& test, const Case (&cases)[N]) {
  for (const char* shell : {"bash", "zsh", "fish"}) {
    if (!ShellInstalled(shell)) continue;
    for (const Case& c : cases) {
      std::string line = c.program;
      for (const std::string& word : c.words) line += " " + word;
      EXPECT_EQ(test.Complete(c.program, c.words, shell), Sorted(c.offered))
          << shell << ": " << line;
    }
  }
}

TEST_F(CompletionTest, OffersFilesByExtensionAndOptionCodes) {
  const Case cases[] = {
      {"flowtab", {""}, {"effects", "more.pfd", "wave.pfd"}},
      {"flowtab", {"m"}, {"more.pfd"}},
      {"flowtab", {"wave.pfd", ""}, {"effects", "wave.tab"}},
      {"flowtab", {"wave.pfd", "out.tab", "-f"}, {"-f1", "-f2", "-f3"}},
      {"flowtab", {"wave.pfd", "out.tab", "-o"}, {"-o1", "-o2", "-o3", "-o4"}},
      {"flowtab", {"wave.pfd", "out.tab", "-i", ""}, {"1", "2", "3"}},
      {"flowtab", {"wave.pfd", "out.tab", "-x", ""}, {}},
  };
  ExpectInEveryShell(*this, cases);
}

// The same table through bash, zsh and fish: subcommands, option values, and files by the
// extensions each place takes; an option's value never counts as a positional word.
TEST_F(CompletionTest, PfdtoolCompletesAlikeInEveryShell) {
  const std::vector<std::string> effects{"effects", "more.pfd", "wave.json", "wave.pfd"};
  const Case cases[] = {
      {"pfdtool", {"tr"}, {"trace"}},
      {"pfdtool", {"p"}, {"portrait", "preview"}},
      {"pfdtool", {"trace", ""}, effects},
      {"pfdtool", {"trace", "wave.pfd", ""}, {}},
      {"pfdtool", {"trace", "--max-points", "5", ""}, effects},
      {"pfdtool", {"trace", "-o", ""}, {"effects"}},
      {"pfdtool", {"dump", "w"}, {"wave.json", "wave.pfd"}},
      {"pfdtool", {"dump", "wave.pfd", "-o", ""}, {"effects", "wave.json"}},
      {"pfdtool", {"build", ""}, {"effects", "wave.json"}},
      {"pfdtool", {"build", "wave.json", "--output", ""}, {"effects", "more.pfd", "wave.pfd"}},
      {"pfdtool", {"schema", "-o", ""}, {"effects", "wave.json"}},
      {"pfdtool", {"preview", ""}, {"effects", "more.pfd", "wave.json", "wave.pfd", "wave.tab"}},
      {"pfdtool", {"preview", "wave.pfd", "--layout", ""}, {"dos", "linux", "winamp"}},
      {"pfdtool",
       {"preview", "--layout", "dos", ""},
       {"effects", "more.pfd", "wave.json", "wave.pfd", "wave.tab"}},
      {"pfdtool", {"preview", "--frames", "5", "wave.pfd", ""}, {}},
      {"pfdtool", {"preview", "wave.pfd", "--out-of-bounds", "c"}, {"clamp"}},
      {"pfdtool", {"preview", "wave.pfd", "-o", ""}, {"anim.gif", "effects", "pic.png"}},
      {"pfdtool", {"preview", "wave.pfd", "--image", ""}, {"effects", "pic.png"}},
      {"pfdtool", {"preview", "wave.pfd", "--format", ""}, {"gif", "png"}},
      {"pfdtool", {"portrait", "wave.pfd", "-o", ""}, {"effects", "pic.png", "pic.svg"}},
      {"pfdtool", {"portrait", "wave.pfd", "--layout", "w"}, {"winamp"}},
      {"pfdtool", {"design", ""}, effects},
      {"pfdtool", {"help", "p"}, {"portrait", "preview"}},
  };
  ExpectInEveryShell(*this, cases);
}

// The zsh completion under zsh's real completion system (compinit), typed into an interactive
// zsh on a pseudo-terminal: the Tab lists the layouts, and (the line killed with Ctrl-U) a
// unique subcommand is completed in place.
TEST_F(CompletionTest, ZshCompletesUnderItsOwnCompletionSystem) {
  if (!ShellInstalled("zsh")) GTEST_SKIP() << "zsh is not installed";
  const std::string functions = folder_.File("effects");
  std::filesystem::copy_file(CompletionFile("pfdtool", "zsh"), functions + "/_pfdtool");
  const std::string setup =
      "PS1='P> '; fpath=(" + Quoted(functions) +
      " $fpath); autoload -Uz compinit; compinit -u -D; PATH=" + Quoted(FLOWTAB_BUILD_DIR) +
      ":$PATH; print READY";
  // Each wait is for text that only the completion can produce; timeout(1) ends a wait that
  // would never be met.
  const std::string script = "zmodload zsh/zpty\nzpty z zsh -f -i\nzpty -w z " + Quoted(setup) +
                             "\nzpty -r -m z seen '*READY*'\n"
                             "zpty -n -w z $'pfdtool preview wave.pfd --layout \\t'\n"
                             "zpty -r -m z seen '*winamp*' && print -r -- LISTED\n"
                             "zpty -n -w z $'\\x15pfdtool portr\\t'\n"
                             "zpty -r -m z seen '*portrait*' && print -r -- COMPLETED\nzpty -d z\n";
  ProgramRun run =
      RunProgram("/usr/bin/timeout", {"30", ZSH_BINARY, "-f", "-c", script}, folder_.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "LISTED\nCOMPLETED\n");
}

TEST_F(CompletionTest, OffersEveryFlowtabOption) {
  std::vector<std::string> accepted;
  for (char letter : FlowtabOptionLetters()) accepted.push_back(std::string("-") + letter);
  for (const char* shell : {"bash", "zsh", "fish"}) {
    if (!ShellInstalled(shell)) continue;
    EXPECT_EQ(Complete("flowtab", {"wave.pfd", "out.tab", "-"}, shell), Sorted(accepted)) << shell;
  }
}

TEST_F(CompletionTest, OffersEveryPfdtoolSubcommandAndOption) {
  for (const char* shell : {"bash", "zsh", "fish"}) {
    if (!ShellInstalled(shell)) continue;
    SCOPED_TRACE(shell);
    std::vector<std::string> names;
    for (const PfdtoolCommand& command : PfdtoolCommands()) {
      names.push_back(command.name);
      EXPECT_EQ(Complete("pfdtool", {command.name, "-"}, shell), Sorted(command.options))
          << command.name;
    }
    EXPECT_EQ(Complete("pfdtool", {""}, shell), Sorted(names));
    EXPECT_EQ(Complete("pfdtool", {"-"}, shell), Sorted(PfdtoolOptions()));
  }
}

}  // namespace
