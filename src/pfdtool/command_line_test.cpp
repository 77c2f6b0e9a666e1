// pfdtool as a shell user meets it: mistakes that name the intended word and exit 2, help and
// version, effects given as JSON or on standard input, and every stream output on standard
// output when the output is "-".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// FLOWTAB_SOURCE_DIR must be a string literal, since it is joined to the rest at compile time, and
// an absolute path, since the tests hand this name to children that run in a temporary directory.
const std::string kExample = FLOWTAB_SOURCE_DIR "/examples/whirlpool.json";

// Runs the built pfdtool to its end and returns its exit code and both streams. Standard input
// defaults to /dev/null, so a command that reads "-" by mistake meets the end of the input at once
// instead of waiting on the terminal the tests were started from.
ProgramRun Pfdtool(const std::vector<std::string>& args, const std::string& cwd = "",
                   const std::string& input = "/dev/null") {
  ChildOptions options;
  options.cwd = cwd;
  options.input = input;
  return ChildProcess(PFDTOOL_BINARY, args, options).Wait();
}

// One wrong command line and its whole answer. The effect files named in `args` are never created,
// so each row also shows that the mistake is reported before the effect is looked for: otherwise
// the error would be about a missing e.pfd.
struct Mistake {
  const char* name;
  std::vector<std::string> args;
  const char* error;  // the whole of standard error
};

// The error is compared whole, so a change to the wording or to the way a name is suggested shows
// up here. A word with no near name, such as 'compile', must get no "did you mean". Errors inside
// a subcommand begin with "pfdtool NAME:" and point at that subcommand's own --help, except that a
// wrong name given to help points at the top-level one, as there is no subcommand to describe.
const Mistake kMistakes[] = {
    {"MisspeltSubcommand",
     {"previwe", "e.pfd", "-o", "x.gif"},
     "pfdtool: unknown subcommand 'previwe' (did you mean 'preview'?); see 'pfdtool --help'\n"},
    {"SwappedLetters",
     {"portriat", "e.pfd"},
     "pfdtool: unknown subcommand 'portriat' (did you mean 'portrait'?); see 'pfdtool --help'\n"},
    {"MisspeltBuild",
     {"biuld", "e.json"},
     "pfdtool: unknown subcommand 'biuld' (did you mean 'build'?); see 'pfdtool --help'\n"},
    {"NothingNear", {"compile"}, "pfdtool: unknown subcommand 'compile'; see 'pfdtool --help'\n"},
    {"NoSubcommand", {}, "pfdtool: a subcommand is required; see 'pfdtool --help'\n"},
    {"MisspeltTopLevelOption",
     {"--verison"},
     "pfdtool: unknown option '--verison' (did you mean '--version'?); see 'pfdtool --help'\n"},
    {"MisspeltPreviewOption",
     {"preview", "e.pfd", "--frame", "10", "-o", "x.gif"},
     "pfdtool preview: unknown option '--frame' (did you mean '--frames'?); see 'pfdtool "
     "preview --help'\n"},
    {"MisspeltPortraitOption",
     {"portrait", "e.pfd", "--widht", "900", "-o", "x.png"},
     "pfdtool portrait: unknown option '--widht' (did you mean '--width'?); see 'pfdtool "
     "portrait --help'\n"},
    {"MisspeltTraceOption",
     {"trace", "--max-point", "5", "e.pfd", "1,2"},
     "pfdtool trace: unknown option '--max-point' (did you mean '--max-points'?); see 'pfdtool "
     "trace --help'\n"},
    {"MisspeltDumpOption",
     {"dump", "e.pfd", "--ouput", "x.json"},
     "pfdtool dump: unknown option '--ouput' (did you mean '--output'?); see 'pfdtool dump "
     "--help'\n"},
    {"MisspeltDesignOption",
     {"design", "e.json", "--prot", "8080"},
     "pfdtool design: unknown option '--prot' (did you mean '--port'?); see 'pfdtool design "
     "--help'\n"},
    {"UnknownOptionNothingNear",
     {"schema", "--colour"},
     "pfdtool schema: unknown option '--colour'; see 'pfdtool schema --help'\n"},
    {"RequiredOptionMissing",
     {"build", "e.json"},
     "pfdtool build: --output is required; see 'pfdtool build --help'\n"},
    {"ValueMissing",
     {"preview", "e.pfd", "-o", "x.gif", "--frames"},
     "pfdtool preview: --frames: 1 required N missing; see 'pfdtool preview --help'\n"},
    {"HelpOfAMisspeltSubcommand",
     {"help", "previwe"},
     "pfdtool help: unknown subcommand 'previwe' (did you mean 'preview'?); see 'pfdtool "
     "--help'\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Mistake. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Mistake& c, std::ostream* out) { *out << c.name; }

class PfdtoolMistakes : public testing::TestWithParam<Mistake> {};

// One line naming the nearest word and pointing at --help, exit 2, nothing else done.
TEST_P(PfdtoolMistakes, ExitTwoWithOneLineThatTeaches) {
  // The fresh directory is the child's working directory, so the relative outputs of the rows
  // (x.gif, x.png, x.json) would land in it, where the last check looks for them.
  TempDir dir;
  const ProgramRun run = Pfdtool(GetParam().args, dir.path());
  // The 2 is kCommandLineError, written out because scripts depend on the number itself.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().error);
  EXPECT_FALSE(FileExists(dir.File("x.gif")) || FileExists(dir.File("x.png")) ||
               FileExists(dir.File("x.json")));
}

// The row's name becomes the end of the test's name, as in
// Lines/PfdtoolMistakes.ExitTwoWithOneLineThatTeaches/MisspeltBuild. GoogleTest therefore needs
// the names to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Lines, PfdtoolMistakes, testing::ValuesIn(kMistakes),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PfdtoolHelp, HelpAndVersionAnswerAsTheirOptionsDo) {
  const ProgramRun version = Pfdtool({"-V"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("pfdtool ") + FLOWTAB_VERSION + "\n");
  EXPECT_EQ(Pfdtool({"--version"}).out, version.out);

  const ProgramRun top = Pfdtool({"help"});
  EXPECT_EQ(top.exitCode, 0);
  EXPECT_EQ(top.out, Pfdtool({"--help"}).out);
  EXPECT_NE(top.out.find("help"), std::string::npos);
  // This list is kept by hand, so a new subcommand has to be added here to have its help checked.
  for (const char* command :
       {"trace", "dump", "build", "schema", "preview", "portrait", "design", "help"}) {
    SCOPED_TRACE(command);
    const ProgramRun help = Pfdtool({"help", command});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out, Pfdtool({command, "--help"}).out);
    // The usage line must carry the full "pfdtool NAME", which equality with --help alone would
    // not show: both could be wrong in the same way.
    EXPECT_NE(help.out.find(std::string("pfdtool ") + command), std::string::npos);
  }
}

// The effect as JSON, as the .pfd built from it, and both on standard input.
class EffectForms : public testing::Test {
 protected:
  // Builds the example once for each test, as GoogleTest makes a new fixture, and so a new
  // directory, every time. The fatal ASSERT keeps the test body from running without its e.pfd.
  void SetUp() override {
    json = kExample;
    pfd = dir.File("e.pfd");
    ASSERT_EQ(Pfdtool({"build", json, "-o", pfd}).exitCode, 0);
  }

  // Standard output of `args` with "@" replaced by `effect`, checked to succeed quietly.
  std::string Output(std::vector<std::string> args, const std::string& effect,
                     const std::string& input = "/dev/null") {
    // Only a word that is exactly "@" is replaced. `args` is a copy, so the caller can run the
    // same command list again with another effect.
    for (std::string& arg : args) {
      if (arg == "@") arg = effect;
    }
    // The checks below are EXPECT because the fatal ASSERT macros work only in functions that
    // return void. A failed run therefore still returns whatever it printed.
    const ProgramRun run = Pfdtool(args, dir.path(), input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
  }

  TempDir dir;
  std::string json;
  std::string pfd;
};

TEST_F(EffectForms, JsonAndStandardInputGiveWhatTheBuiltFileGives) {
  // Each command writes to standard output, either because no output is named or through "-o -".
  // The start point "-20.5,300" begins with a dash on purpose: trace has to take it as a point and
  // not as an unknown option.
  const std::vector<std::vector<std::string>> commands = {
      {"dump", "@"},
      {"trace", "@", "100,240", "-20.5,300"},
      {"preview", "@", "--frames", "3", "-o", "-"},
      {"preview", "@", "--frames", "3", "--format", "png", "-o", "-"},
      {"portrait", "@", "--lines", "3", "-o", "-"},
      {"build", "@", "-o", "-"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command.back());
    const std::string fromFile = Output(command, pfd);
    // Without this check four empty outputs would compare equal and the test would pass on
    // nothing.
    ASSERT_FALSE(fromFile.empty());
    EXPECT_EQ(Output(command, json), fromFile);
    // With "-" as the effect there is no file name to judge by, so the same argument has to work
    // for JSON and for the built file, told apart by content.
    EXPECT_EQ(Output(command, "-", json), fromFile);
    EXPECT_EQ(Output(command, "-", pfd), fromFile);
  }
  // The loop compares outputs only with each other; this ties them to the file that SetUp had
  // written under a real name.
  EXPECT_EQ(Output({"build", "@", "-o", "-"}, json), ReadFileBytes(pfd));
}

// Every stream output written to "-" is byte for byte what the same command writes to a file.
TEST_F(EffectForms, DashAsOutputIsTheFileOnStandardOutput) {
  struct Stream {
    std::vector<std::string> args;  // "OUT" stands for the output
    const char* file;
  };
  // The rows with a choice of format pass --format, because "-" has no ending that could tell one.
  // Two rows write out.png, which is fine as each output is compared right after its own run.
  const Stream streams[] = {
      {{"dump", pfd, "-o", "OUT"}, "out.json"},
      {{"build", json, "-o", "OUT"}, "out.pfd"},
      {{"schema", "-o", "OUT"}, "out.json"},
      {{"trace", "-o", "OUT", pfd, "1,2", "300,200"}, "out.csv"},
      {{"preview", pfd, "--frames", "4", "-o", "OUT", "--format", "gif"}, "out.gif"},
      {{"preview", pfd, "--frames", "4", "-o", "OUT", "--format", "png"}, "out.png"},
      {{"portrait", pfd, "--lines", "2", "-o", "OUT", "--format", "png"}, "out.png"},
      {{"portrait", pfd, "--lines", "2", "-o", "OUT", "--format", "svg"}, "out.svg"},
  };
  for (const Stream& stream : streams) {
    SCOPED_TRACE(stream.args[0] + std::string(" ") + stream.file);
    std::vector<std::string> toFile = stream.args;
    std::vector<std::string> toDash = stream.args;
    // Both lists are changed at the same index, so the two command lines differ only in the output
    // word.
    for (std::size_t i = 0; i < toFile.size(); ++i) {
      if (toFile[i] == "OUT") {
        toFile[i] = dir.File(stream.file);
        toDash[i] = "-";
      }
    }
    const ProgramRun written = Pfdtool(toFile, dir.path());
    // Fatal, since without the written file there is nothing to compare the dashed run with.
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    const ProgramRun dashed = Pfdtool(toDash, dir.path());
    EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
    EXPECT_EQ(dashed.err, "");
    EXPECT_EQ(dashed.out, ReadFileBytes(dir.File(stream.file)));
    // A command that took "-" for an ordinary name would have left a file called "-" in its
    // working directory.
    EXPECT_FALSE(FileExists(dir.File("-")));
  }
}

// dump of JSON prints the normal form: every key in place, whatever the JSON left out.
TEST_F(EffectForms, DumpOfJsonIsItsNormalForm) {
  // The blank line before the brace checks that JSON is still recognised when its first byte is
  // white space. Nearly everything is left out: three empty lists and one item with only a
  // strength.
  const std::string small = dir.Write(
      "small.json", "  \n{\"elementLists\": [{}, {}, {}, {\"items\": [{\"strength\": 3}]}]}");
  // No word here is "@", so the empty effect is not used.
  const std::string dumped = Output({"dump", small}, "");
  ASSERT_EQ(Pfdtool({"build", small, "-o", dir.File("small.pfd")}).exitCode, 0);
  EXPECT_EQ(dumped, Output({"dump", dir.File("small.pfd")}, ""));
  // The source never mentions maxTracePoints, so finding it shows that the dump fills in what was
  // left out.
  EXPECT_NE(dumped.find("\"maxTracePoints\""), std::string::npos);
  EXPECT_EQ(dumped.find("\"complete\""), std::string::npos);
}

// Refused effects name what is wrong; an invalid JSON effect is refused as the incomplete ones.
TEST_F(EffectForms, InvalidJsonIsRefusedWithItsFirstProblem) {
  // The expected place 2:3 is counted from 1: the key is on the second line, and its opening quote
  // follows two spaces.
  const std::string bad = dir.Write("bad.json", "{\n  \"stpes\": 3\n}\n");
  const ProgramRun preview = Pfdtool({"preview", bad, "-o", dir.File("x.gif")});
  EXPECT_EQ(preview.exitCode, 2);
  EXPECT_EQ(preview.err,
            "pfdtool preview: '" + bad + "' is not a valid effect: 2:3: stpes: unknown key\n");
  EXPECT_FALSE(FileExists(dir.File("x.gif")));
  // The same mistake through standard input. The message names 'standard input' in place of a
  // path, and the code is 3 where preview gives 2, since each subcommand keeps its own codes.
  const ProgramRun trace = Pfdtool({"trace", "-", "1,2"}, "", bad);
  EXPECT_EQ(trace.exitCode, 3);
  EXPECT_EQ(trace.err,
            "pfdtool trace: 'standard input' is not a valid effect: 2:3: stpes: unknown key\n");
  EXPECT_EQ(trace.out, "");
}

// Work of seconds shows no progress where standard error is a file or a pipe.
TEST_F(EffectForms, ProgressNeverReachesAFile) {
  // The child's standard error is captured and so is no terminal. The 120 frames make the run long
  // enough for a stray progress bar to have a chance to appear.
  const ProgramRun run =
      Pfdtool({"preview", pfd, "--layout", "winamp", "--frames", "120", "-o", dir.File("big.gif")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
}

// On a terminal (script(1) gives the run one) the bar is drawn in place and wiped at the end;
// --quiet leaves it out. The preview takes well over the half second the bar waits for.
TEST_F(EffectForms, ProgressShowsOnATerminalUnlessQuiet) {
  if (!FileExists("/usr/bin/script")) GTEST_SKIP() << "script(1) is not installed";
  // script takes one shell command after -c, hence a single string and not a list of words. Its -e
  // passes on the command's exit code, -q drops its own messages, and /dev/null receives the
  // typescript.
  const std::string command = std::string(PFDTOOL_BINARY) + " preview " + pfd +
                              " --layout winamp --frames 600 -o " + dir.File("big.gif");
  const ProgramRun shown = RunProgram("/usr/bin/script", {"-qec", command, "/dev/null"});
  EXPECT_EQ(shown.exitCode, 0);
  // The terminal carries both streams of pfdtool, so the bar arrives in `out`. The leading
  // carriage return is what makes each drawing replace the one before.
  EXPECT_NE(shown.out.find("\rpfdtool preview: frames "), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("% ["), std::string::npos);
  EXPECT_NE(shown.out.find(" left"), std::string::npos);
  EXPECT_EQ(shown.out.back(), '\r') << "the line is wiped at the end";
  const ProgramRun quiet = RunProgram("/usr/bin/script", {"-qec", command + " -q", "/dev/null"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.out, "");
}

TEST(PfdtoolBuildErrors, EveryMistakeInTextOrderWithItsPlace) {
  TempDir dir;
  const std::string six = dir.Write("six.json", R"({
  "version": 1,
  "acuracy": 2,
  "timeStep": "fast",
  "traceBounds": {"minX": 0, "minZ": 1},
  "elementLists": [
    {"kind": 0, "items": [{"strength": "big", "modulated": true}]},
    {"kind": 1, "items": [{"modulation": {"useCosin": 1, "useLog": false}}]}
  ],
  "author": 7,
  "steps": 4,
  "steps": 5
}
)");
  // An older output already stands at the target, to show at the end that a failed build leaves it
  // as it was.
  dir.Write("six.pfd", "old");
  const ProgramRun run = Pfdtool({"build", six, "-o", dir.File("six.pfd")});
  EXPECT_EQ(run.exitCode, 1);
  const std::string at = "pfdtool build: " + six + ":";
  EXPECT_EQ(run.err, at + "3:3: acuracy: unknown key\n" + at +
                         "4:3: timeStep: expected a number or one of \"inf\", \"-inf\", \"nan\"\n" +
                         at + "5:30: traceBounds.minZ: unknown key\n" + at +
                         "7:28: elementLists[0].items[0].strength: expected a number or one of "
                         "\"inf\", \"-inf\", \"nan\"\n" +
                         at + "8:43: elementLists[1].items[0].modulation.useCosin: unknown key\n" +
                         at + "10:3: author: expected a string\n" + at +
                         "12:3: steps: duplicate key\n");
  EXPECT_EQ(ReadFileBytes(dir.File("six.pfd")), "old");
}

TEST(PfdtoolBuildErrors, SwitchesTakeTrueAndFalseAndStepsBelowOneWarn) {
  TempDir dir;
  const std::string source =
      dir.Write("switches.json",
                R"({"steps": -3, "elementLists": [{"items": [{"modulated": true,
          "modulation": {"useCosine": true, "useLog": false}}]}]})");
  // A warning does not fail the build: the code stays 0 and the output is written. It names the
  // key but, unlike an error, no line or column.
  const ProgramRun build = Pfdtool({"build", source, "-o", dir.File("s.pfd")});
  EXPECT_EQ(build.exitCode, 0);
  EXPECT_EQ(build.err, "pfdtool build: " + source +
                           ": warning: steps: -3 is below 1; flowtab -s refuses such a value, "
                           "and flowtab compiles it as 0 (one integrator step per cell)\n");
  // The switches given as true and false come back as the numbers 1 and 0, which is the form the
  // dump prints.
  const ProgramRun dump = Pfdtool({"dump", dir.File("s.pfd")});
  EXPECT_NE(dump.out.find("\"modulated\": 1,"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("\"useCosine\": 1,"), std::string::npos);
  EXPECT_NE(dump.out.find("\"useLog\": 0,"), std::string::npos);
}

}  // namespace
