// The manual pages as man renders them, held against what the built programs accept: every
// option, subcommand, exit code and environment variable a program has is named in its page,
// and no option that the program lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "support/program_interface.h"
#include "support/run_program.h"

namespace {

constexpr std::size_t kTagIndent = 7;  // where man puts a section's text and a list's tags

std::string PagePath(const std::string& program) {
  return std::string(FLOWTAB_BUILD_DIR) + "/man/" + program + ".1";
}

// A rendered page split at its headings: a section's heading starts a line, a subsection's is
// indented by three. Subsections are keyed "SECTION/subsection".
struct Page {
  std::string text;
  std::vector<std::string> sectionOrder;
  std::map<std::string, std::string> sections;
  std::map<std::string, std::string> subsections;
};

Page Render(const std::string& program) {
  // Plain text: no bold or underline by overstriking.
  ProgramRun run = RunProgram(GROFF_BINARY, {"-man", "-Tutf8", "-P-cbou", PagePath(program)});
  EXPECT_EQ(run.exitCode, 0) << "groff (" << GROFF_BINARY << ", from groff-base): " << run.err;
  Page page;
  page.text = run.out;
  std::istringstream lines(run.out);
  std::string section;
  std::string subsection;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ') {
      section = line;
      subsection.clear();
      page.sectionOrder.push_back(section);
      continue;
    }
    if (line.size() > 3 && line.compare(0, 3, "   ") == 0 && line[3] != ' ') {
      subsection = section + "/" + line.substr(3);
      continue;
    }
    page.sections[section] += line + "\n";
    if (!subsection.empty()) page.subsections[subsection] += line + "\n";
  }
  return page;
}

// The lines that start at the tag indent: list entries and running text.
std::vector<std::string> TagLines(const std::string& body) {
  std::vector<std::string> lines;
  std::istringstream in(body);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > kTagIndent && line.find_first_not_of(' ') == kTagIndent) {
      lines.push_back(line.substr(kTagIndent));
    }
  }
  return lines;
}

bool IsOptionName(const std::string& word) {
  std::size_t dashes = word.compare(0, 2, "--") == 0 ? 2 : (word.compare(0, 1, "-") == 0 ? 1 : 0);
  if (dashes == 0 || word.size() == dashes ||
      std::isalpha(static_cast<unsigned char>(word[dashes])) == 0) {
    return false;
  }
  return std::all_of(word.begin() + static_cast<std::ptrdiff_t>(dashes), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
  });
}

// The options that begin list entries ("-o, --output file" names -o and --output).
std::set<std::string> OptionTags(const std::string& body) {
  std::set<std::string> options;
  for (const std::string& line : TagLines(body)) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word.back() == ',') word.pop_back();
      if (!IsOptionName(word)) break;
      options.insert(word);
    }
  }
  return options;
}

// The first word of each list entry and line of text: an exit code, a variable's name.
std::set<std::string> FirstWords(const std::string& body) {
  std::set<std::string> words;
  for (const std::string& line : TagLines(body)) words.insert(line.substr(0, line.find(' ')));
  return words;
}

// The exit codes that begin list entries.
std::set<std::string> CodeTags(const std::string& body) {
  std::set<std::string> codes;
  for (const std::string& word : FirstWords(body)) {
    if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      codes.insert(word);
    }
  }
  return codes;
}

std::set<std::string> Spelled(const std::vector<std::string>& options) {
  return {options.begin(), options.end()};
}

std::string Listed(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

class ManualPage : public ::testing::TestWithParam<const char*> {};

TEST_P(ManualPage, RendersWithoutWarnings) {
  ProgramRun run = RunProgram(GROFF_BINARY, {"-ww", "-man", "-Tutf8", PagePath(GetParam())});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_GT(run.out.size(), 2000u);
}

TEST_P(ManualPage, HasTheSectionsADebianPageHas) {
  const std::vector<std::string> expected = {"NAME",    "SYNOPSIS",    "DESCRIPTION",
                                             "OPTIONS", "EXIT STATUS", "ENVIRONMENT",
                                             "FILES",   "EXAMPLES",    "SEE ALSO"};
  Page page = Render(GetParam());
  std::vector<std::string> found;
  for (const std::string& section : page.sectionOrder) {
    if (std::find(expected.begin(), expected.end(), section) != expected.end()) {
      found.push_back(section);
    }
  }
  EXPECT_EQ(found, expected);
}

// The footer names the project and its version, as project() in CMake sets it.
TEST_P(ManualPage, CarriesTheProjectVersion) {
  Page page = Render(GetParam());
  std::string text = page.text.substr(0, page.text.find_last_not_of('\n') + 1);
  std::string footer = text.substr(text.rfind('\n') + 1);
  EXPECT_EQ(footer.rfind(std::string("flowtab ") + FLOWTAB_VERSION + " ", 0), 0u) << footer;
}

// Every FLOWTAB_... name in a program is a variable that its ENVIRONMENT section describes.
TEST_P(ManualPage, NamesEveryEnvironmentVariableTheProgramReads) {
  const std::string program = GetParam();
  Page page = Render(program);
  const std::set<std::string> described = FirstWords(page.sections["ENVIRONMENT"]);
  const std::string binary = program == "flowtab" ? FLOWTAB_BINARY : PFDTOOL_BINARY;
  for (const std::string& name : EnvironmentNamesIn(binary)) {
    EXPECT_EQ(described.count(name), 1u) << name << " is read by " << program;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage, ::testing::Values("flowtab", "pfdtool"));

TEST(FlowtabManualPage, ListsExactlyTheOptionsFlowtabAccepts) {
  std::set<std::string> accepted;
  for (char letter : FlowtabOptionLetters()) accepted.insert(std::string("-") + letter);
  ASSERT_EQ(accepted.count("-f"), 1u) << "found only " << Listed(accepted);
  EXPECT_EQ(OptionTags(Render("flowtab").sections["OPTIONS"]), accepted);
}

TEST(FlowtabManualPage, NamesEveryExitCode) {
  const std::set<std::string> listed = CodeTags(Render("flowtab").sections["EXIT STATUS"]);
  for (FlowtabExit::Code code : kFlowtabExitCodes) {
    EXPECT_EQ(listed.count(std::to_string(code)), 1u) << "exit status " << code;
  }
}

TEST(PfdtoolManualPage, ListsPfdtoolsOwnOptions) {
  EXPECT_EQ(OptionTags(Render("pfdtool").sections["OPTIONS"]), Spelled(PfdtoolOptions()));
}

// Each subcommand in `pfdtool --help` has its synopsis, a subsection under COMMANDS that lists
// exactly its options, and one under EXIT STATUS that lists exactly the exit codes its help
// gives (and its help gives some), and EXAMPLES hold a command line of it.
TEST(PfdtoolManualPage, DescribesEverySubcommandAsItsHelpDoes) {
  const std::vector<PfdtoolCommand> commands = PfdtoolCommands();
  ASSERT_GE(commands.size(), 4u);
  Page page = Render("pfdtool");
  for (const PfdtoolCommand& command : commands) {
    SCOPED_TRACE(command.name);
    const std::string heading = "pfdtool " + command.name;
    EXPECT_NE(page.sections["SYNOPSIS"].find("       " + heading + " "), std::string::npos);
    ASSERT_EQ(page.subsections.count("COMMANDS/" + heading), 1u);
    EXPECT_EQ(OptionTags(page.subsections["COMMANDS/" + heading]), Spelled(command.options));

    ASSERT_FALSE(command.exitCodes.empty()) << "its --help names no exit codes";
    std::set<std::string> codes;
    for (int code : command.exitCodes) codes.insert(std::to_string(code));
    ASSERT_EQ(page.subsections.count("EXIT STATUS/" + heading), 1u);
    EXPECT_EQ(CodeTags(page.subsections["EXIT STATUS/" + heading]), codes);

    EXPECT_NE(page.sections["EXAMPLES"].find(heading + " "), std::string::npos)
        << "EXAMPLES show no command line of it";
  }
}

TEST(PfdtoolVersion, IsTheProjectVersion) {
  ProgramRun run = RunProgram(PFDTOOL_BINARY, {"--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, std::string("pfdtool ") + FLOWTAB_VERSION + "\n");
}

}  // namespace
