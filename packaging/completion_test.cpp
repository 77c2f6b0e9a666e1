// The bash completions, sourced into bash and asked as bash asks them (COMP_WORDS and
// COMP_CWORD set, the completion function called): file names by extension, option codes,
// and every subcommand and option that the programs themselves have.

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

// What the completion of `program` offers for the last of `words` (the words after the
// program name), run in `folder` with the built programs first on PATH.
std::vector<std::string> Complete(const std::string& program, const std::vector<std::string>& words,
                                  const std::string& folder) {
  std::string script = "PATH=" + Quoted(FLOWTAB_BUILD_DIR) + ":\"$PATH\"\n";
  script += "source " +
            Quoted(std::string(FLOWTAB_SOURCE_DIR) + "/packaging/" + program + ".bash-completion") +
            " || exit 3\n";
  script += "COMP_WORDS=(" + Quoted(program);
  for (const std::string& word : words) {
    script += ' ';
    script += Quoted(word);
  }
  script += ")\nCOMP_CWORD=" + std::to_string(words.size()) + "\n";
  script += '_' + program + "\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  ProgramRun run = RunProgram(BASH_BINARY, {"--norc", "--noprofile", "-c", script}, folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> offered;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) offered.push_back(line);
  }
  std::sort(offered.begin(), offered.end());
  return offered;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

// A folder holding one file of each extension the programs take, another file and a folder.
class CompletionTest : public ::testing::Test {
 protected:
  CompletionTest() {
    for (const char* name : {"wave.pfd", "wave.tab", "wave.json", "notes.txt"})
      folder_.Write(name, "");
    folder_.Write("more.pfd", "");
    std::filesystem::create_directory(folder_.File("effects"));
  }

  std::vector<std::string> Complete(const std::string& program,
                                    const std::vector<std::string>& words) {
    return ::Complete(program, words, folder_.path());
  }

  TempDir folder_;
};

struct Case {
  const char* program;
  std::vector<std::string> words;
  std::vector<std::string> offered;
};

TEST_F(CompletionTest, OffersFilesByExtensionAndOptionCodes) {
  const Case cases[] = {
      {"flowtab", {""}, {"effects", "more.pfd", "wave.pfd"}},
      {"flowtab", {"m"}, {"more.pfd"}},
      {"flowtab", {"wave.pfd", ""}, {"effects", "wave.tab"}},
      {"flowtab", {"wave.pfd", "out.tab", "-f"}, {"-f1", "-f2", "-f3"}},
      {"flowtab", {"wave.pfd", "out.tab", "-o"}, {"-o1", "-o2", "-o3", "-o4"}},
      {"flowtab", {"wave.pfd", "out.tab", "-i", ""}, {"1", "2", "3"}},
      {"flowtab", {"wave.pfd", "out.tab", "-x", ""}, {}},
      {"pfdtool", {"tr"}, {"trace"}},
      {"pfdtool", {"trace", ""}, {"effects", "more.pfd", "wave.pfd"}},
      {"pfdtool", {"trace", "wave.pfd", ""}, {}},
      {"pfdtool", {"dump", "w"}, {"wave.pfd"}},
      {"pfdtool", {"dump", "wave.pfd", "-o", ""}, {"effects", "wave.json"}},
      {"pfdtool", {"build", ""}, {"effects", "wave.json"}},
      {"pfdtool", {"build", "wave.json", "--output", ""}, {"effects", "more.pfd", "wave.pfd"}},
      {"pfdtool", {"schema", "-o", ""}, {"effects", "wave.json"}},
  };
  for (const Case& c : cases) {
    std::string line = c.program;
    for (const std::string& word : c.words) line += " " + word;
    EXPECT_EQ(Complete(c.program, c.words), Sorted(c.offered)) << line;
  }
}

TEST_F(CompletionTest, OffersEveryFlowtabOption) {
  std::vector<std::string> accepted;
  for (char letter : FlowtabOptionLetters()) accepted.push_back(std::string("-") + letter);
  EXPECT_EQ(Complete("flowtab", {"wave.pfd", "out.tab", "-"}), Sorted(accepted));
}

TEST_F(CompletionTest, OffersEveryPfdtoolSubcommandAndOption) {
  std::vector<std::string> names;
  for (const PfdtoolCommand& command : PfdtoolCommands()) {
    names.push_back(command.name);
    EXPECT_EQ(Complete("pfdtool", {command.name, "-"}), Sorted(command.options)) << command.name;
  }
  EXPECT_EQ(Complete("pfdtool", {""}), Sorted(names));
  EXPECT_EQ(Complete("pfdtool", {"-"}), Sorted(PfdtoolOptions()));
}

}  // namespace
