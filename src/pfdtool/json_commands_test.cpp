// pfdtool dump and pfdtool build as a designer runs them, and the effects they produce compiled
// by flowtab: the shipped examples and hand-written ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "document/effect_document.h"
#include "effect_json/json_values.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"
#include "support/effect_samples.h"
#include "support/json_error_cases.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// The DOS table has 320 by 204 cells of two bytes each, 130560 bytes in all.
constexpr int kDosWidth = 320;
constexpr int kDosHeight = 204;

// The author text holds each byte from 1 to 255 once, so a round trip through JSON meets every
// byte a text can hold except the terminating zero.
EffectRecipe EveryByteRichRecipe() {
  EffectRecipe recipe = RichEffectRecipe();
  recipe.texts[EffectText::kAuthor].clear();
  for (int byte = 1; byte <= 255; ++byte)
    recipe.texts[EffectText::kAuthor].push_back(static_cast<char>(byte));
  // The same bytes in reverse, so that the two texts differ and swapping them would show.
  recipe.texts[EffectText::kExtraInfo] = std::string(recipe.texts[EffectText::kAuthor].rbegin(),
                                                     recipe.texts[EffectText::kAuthor].rend());
  return recipe;
}

// Dumps one effect both ways, to standard output and to a file, and then builds it again from the
// file.
TEST(PfdtoolDumpBuild, BuildOfDumpWritesTheFileTheWriterWould) {
  TempDir dir;
  std::string effect = dir.Write("effect.pfd", BuildEffectBytes(EveryByteRichRecipe()));
  ProgramRun toStdout = RunProgram(PFDTOOL_BINARY, {"dump", effect});
  ProgramRun toFile = RunProgram(PFDTOOL_BINARY, {"dump", effect, "-o", dir.File("effect.json")});
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
  // Joined so that one check covers three streams: no warnings from either run, and nothing on
  // standard output when a file is named.
  EXPECT_EQ(toStdout.err + toFile.err + toFile.out, "");
  EXPECT_EQ(ReadFileBytes(dir.File("effect.json")), toStdout.out);

  ProgramRun build =
      RunProgram(PFDTOOL_BINARY, {"build", dir.File("effect.json"), "-o", dir.File("again.pfd")});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EXPECT_EQ(build.out + build.err, "");
  // The rebuilt file is compared with the effect loaded and saved again, not with the input bytes,
  // which holds build to what the writer produces.
  EffectDocument loaded;
  LoadEffectBytes(loaded, ReadFileBytes(effect));
  EXPECT_EQ(ReadFileBytes(dir.File("again.pfd")), SaveEffectBytes(loaded));
}

TEST(PfdtoolDumpBuild, IncompleteEffectIsDumpedWithAWarning) {
  TempDir dir;
  std::string bytes = BuildEffectBytes(RichEffectRecipe());
  // Half of the bytes is enough to load a part of the effect but not its end.
  std::string effect = dir.Write("cut.pfd", bytes.substr(0, bytes.size() / 2));
  ProgramRun dump = RunProgram(PFDTOOL_BINARY, {"dump", effect, "-o", dir.File("cut.json")});
  EXPECT_EQ(dump.exitCode, 0);
  // A prefix test: the text after "inside " depends on where the cut falls, so it is left open.
  EXPECT_EQ(
      dump.err.rfind("pfdtool dump: warning: " + effect + " is incomplete (cut short inside ", 0),
      0u)
      << dump.err;
  EffectJson json = EffectJson::parse(ReadFileBytes(dir.File("cut.json")));
  // The mark has to be the first key, where a reader of the file sees it at once.
  EXPECT_EQ(json.begin().key(), "complete");
  EXPECT_EQ(json["complete"], false);

  // "complete" is ignored on input: what was loaded builds into a complete file.
  ProgramRun build =
      RunProgram(PFDTOOL_BINARY, {"build", dir.File("cut.json"), "-o", dir.File("whole.pfd")});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EffectDocument rebuilt;
  LoadEffectBytes(rebuilt, ReadFileBytes(dir.File("whole.pfd")));
  EXPECT_TRUE(rebuilt.IsComplete());
}

// Values that flowtab or pfdtool trace refuse are written as given, each with a warning that
// names its key, in file order.
TEST(PfdtoolDumpBuild, BuildWarnsAboutValuesTheProgramsRefuseAndWritesThem) {
  TempDir dir;
  // The keys are out of file order on purpose: accuracy comes first here, yet its warning is
  // expected last, after those for the lists. The entries also cover a bad kind without items, a
  // list with no kind, an empty entry and a bad kind with an empty array.
  const std::string json =
      dir.Write("odd.json", R"({"accuracy": -1, "version": 2, "integratorKind": 7,
      "elementLists": [{"kind": 9}, {"items": [{"strength": 1}]}, {}, {"kind": 4, "items": []}]})");
  ProgramRun build = RunProgram(PFDTOOL_BINARY, {"build", json, "-o", dir.File("odd.pfd")});
  EXPECT_EQ(build.exitCode, 0);
  EXPECT_EQ(build.out, "");
  const std::string prefix = "pfdtool build: " + json + ": warning: ";
  EXPECT_EQ(
      build.err,
      prefix +
          "version: 2 is not 1; flowtab and pfdtool trace read nothing further from such a file\n" +
          prefix +
          "integratorKind: 7 names no integrator (0 to 3); pfdtool trace will refuse the effect\n" +
          prefix +
          "elementLists[0].kind: 9 names no element kind (0 to 3); the list can hold no "
          "elements\n" +
          prefix +
          "elementLists[3].kind: 4 names no element kind (0 to 3); the list can hold no "
          "elements\n" +
          prefix + "accuracy: -1 names no integrator (0 to 3); flowtab will refuse the effect\n");
  // Starts from the recipe's defaults, which have to match those of a new document for each field
  // the JSON leaves out.
  EffectRecipe expected;
  expected.version = 2;
  expected.integratorKind = 7;
  expected.accuracy = -1;
  // Entries 1 and 2 give no kind and so keep their lists' own, 1 and 2; the 9 and the 4 are stored
  // as given because those lists are empty.
  expected.listKinds = {9, 1, 2, 4};
  // A default ElementRecipe has to give the same bytes as an element for which only strength 1 is
  // written.
  expected.lists[1].push_back(ElementRecipe{});
  EXPECT_EQ(ReadFileBytes(dir.File("odd.pfd")), BuildEffectBytes(expected));

  ProgramRun compile = RunProgram(FLOWTAB_BINARY, {dir.File("odd.pfd"), dir.File("odd.tab")});
  EXPECT_EQ(compile.exitCode, 16) << "the warning told the truth";
}

// Every complete file comes back from its JSON form as the writer would write it, an empty list
// of any kind code included.
TEST(PfdtoolDumpBuild, DumpThenBuildKeepsEmptyListsOfAnyKind) {
  // Lists 1 and 3 are emptied along with the change of kind, since reading the JSON refuses items
  // in a list whose kind is outside 0 to 3.
  EffectRecipe recipe = RichEffectRecipe();
  recipe.listKinds[1] = 7;
  recipe.listKinds[3] = -3;
  recipe.lists[1].clear();
  recipe.lists[3].clear();
  TempDir dir;
  const std::string effect = dir.Write("effect.pfd", BuildEffectBytes(recipe));
  ASSERT_EQ(RunProgram(PFDTOOL_BINARY, {"dump", effect, "-o", dir.File("effect.json")}).exitCode,
            0);
  ProgramRun build =
      RunProgram(PFDTOOL_BINARY, {"build", dir.File("effect.json"), "-o", dir.File("again.pfd")});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  // Odd kinds bring warnings but not a failure, so the exit code above is still 0.
  EXPECT_NE(build.err.find("elementLists[1].kind: 7 names no element kind"), std::string::npos)
      << build.err;
  EXPECT_NE(build.err.find("elementLists[3].kind: -3 names no element kind"), std::string::npos)
      << build.err;
  EffectDocument loaded;
  LoadEffectBytes(loaded, ReadFileBytes(effect));
  // Stops the test if the input itself did not load whole; the comparison below would then prove
  // nothing about complete files.
  ASSERT_TRUE(loaded.IsComplete());
  EXPECT_EQ(ReadFileBytes(dir.File("again.pfd")), SaveEffectBytes(loaded));
}

// Building and loading grow linearly with the number of elements (a million take a few seconds);
// the suite runs a size that stays quick even under the sanitizers.
TEST(PfdtoolDumpBuild, ManyElementsBuildAndLoad) {
  constexpr int kCount = 200000;
  // The first list is left at its defaults and the second gets kCount empty objects, each an
  // element made of defaults only. The comma goes before each object but the first, so the array
  // stays valid JSON.
  std::string json = R"({"elementLists": [{}, {"items": [)";
  for (int i = 0; i < kCount; ++i) json += i == 0 ? "{}" : ",{}";
  json += "]}]}";
  TempDir dir;
  const std::string source = dir.Write("many.json", json);
  ProgramRun build = RunProgram(PFDTOOL_BINARY, {"build", source, "-o", dir.File("many.pfd")});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EXPECT_EQ(build.err, "");
  ProgramRun show = RunProgram(FLOWTAB_BINARY, {dir.File("many.pfd")});
  // With an effect but no table file named, the expected exit code is 3, not 0.
  EXPECT_EQ(show.exitCode, 3);
  EffectDocument loaded;
  LoadEffectBytes(loaded, ReadFileBytes(dir.File("many.pfd")));
  EXPECT_TRUE(loaded.IsComplete());
  // List counts from 1, so List(2) is the entry at index 1 of the JSON array.
  EXPECT_EQ(loaded.elements().List(2).count, kCount);
}

// One row of the failure table: a command line and the text its error must contain. InFolder
// replaces "@" in both, because the folder's name is known only when the test runs.
struct CommandFailure {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the test's folder
  const char* errorStart;         // the start of standard error
};

// A text that ends in a newline fixes the message to its end; the others stop where the system's
// or the parser's own wording begins. /dev/zero never ends, so those two rows pass only if reading
// stops at the size limit. In the syntax row, column 13 is the closing brace after the stray comma
// in {"steps": 5,}.
const CommandFailure kFailures[] = {
    {"DumpMissingEffect",
     {"dump", "@/missing.pfd"},
     "pfdtool dump: cannot open effect file '@/missing.pfd': "},
    {"DumpFolder", {"dump", "@"}, "pfdtool dump: cannot read effect file '@': "},
    {"DumpEndlessDevice",
     {"dump", "/dev/zero"},
     "pfdtool dump: cannot read effect file '/dev/zero': larger than 256 MiB\n"},
    {"DumpUnwritableOutput",
     {"dump", "@/effect.pfd", "-o", "@/no/such/folder.json"},
     "pfdtool dump: cannot write @/no/such/folder.json"},
    {"BuildMissingJson",
     {"build", "@/missing.json", "-o", "@/out.pfd"},
     "pfdtool build: cannot read @/missing.json"},
    {"BuildFolder",
     {"build", "@", "-o", "@/out.pfd"},
     "pfdtool build: cannot read @: Is a directory\n"},
    {"BuildEndlessDevice",
     {"build", "/dev/zero", "-o", "@/out.pfd"},
     "pfdtool build: cannot read /dev/zero: larger than 256 MiB\n"},
    {"BuildSyntaxError",
     {"build", "@/syntax.json", "-o", "@/out.pfd"},
     "pfdtool build: @/syntax.json:1:13: not valid JSON: "},
    {"BuildNumberOverflow",
     {"build", "@/overflow.json", "-o", "@/out.pfd"},
     "pfdtool build: @/overflow.json: not valid JSON: "},
    {"BuildUnwritableOutput",
     {"build", "@/good.json", "-o", "@/no/such/folder.pfd"},
     "pfdtool build: cannot write @/no/such/folder.pfd"},
    {"BuildWithoutOutput", {"build", "@/good.json"}, "--output is required"},
};

// The search goes on after the inserted folder name, so an "@" within that name is not replaced
// again. With folder "/tmp/x", "@/a" becomes "/tmp/x/a" and the next search starts at index 6.
std::string InFolder(const std::string& text, const std::string& folder) {
  std::string result = text;
  for (std::size_t at = result.find('@'); at != std::string::npos;
       at = result.find('@', at + folder.size())) {
    result.replace(at, 1, folder);
  }
  return result;
}

// GoogleTest finds this function by the argument's type and prints the row's name where it would
// otherwise print the struct's raw bytes.
void PrintTo(const CommandFailure& c, std::ostream* out) { *out << c.name; }

class PfdtoolFailures : public ::testing::TestWithParam<CommandFailure> {};

TEST_P(PfdtoolFailures, ExitNonZeroAndLeaveTheOutputAlone) {
  TempDir dir;
  // All five files are written for each row, so a command that names one of them fails for the
  // reason in its row and not for a missing input.
  dir.Write("effect.pfd", BuildEffectBytes(RichEffectRecipe()));
  dir.Write("syntax.json", "{\"steps\": 5,}");
  // 1e400 is valid JSON syntax but larger than a double can hold.
  dir.Write("overflow.json", "{\"timeStep\": 1e400}");
  dir.Write("good.json", "{}");
  // The output that most build rows name; its contents must survive the failed run.
  dir.Write("out.pfd", "old contents");
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(InFolder(arg, dir.path()));

  ProgramRun run = RunProgram(PFDTOOL_BINARY, args);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  std::string expected = InFolder(GetParam().errorStart, dir.path());
  // Looked for within standard error rather than compared whole, because the rest of the message
  // varies.
  EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("out.pfd")), "old contents");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  // The five files written above and nothing else: a temporary file or a new output would raise
  // the count.
  EXPECT_EQ(entries, 5) << "nothing new may be left in the folder";
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, PfdtoolFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- Compiling built effects ----

// How far the cells of a DOS table look: the distance, in cells, from each cell to the cell it
// names, sorted.
std::vector<double> CellDistances(const std::string& table) {
  std::vector<double> distances;
  for (int row = 0; row < kDosHeight; ++row) {
    for (int column = 0; column < kDosWidth; ++column) {
      // Cells are stored row by row, two bytes each: row 1, column 2 is cell 322 and starts at
      // byte 644.
      std::size_t at = 2 * static_cast<std::size_t>(row * kDosWidth + column);
      // The low byte comes first. The casts to unsigned char keep bytes of 128 and above from
      // turning negative.
      int value = static_cast<unsigned char>(table[at]) | static_cast<unsigned char>(table[at + 1])
                                                              << 8;
      // The value is the number of the cell looked up, row times 320 plus column. In the cell at
      // row 0, column 2, the value 322 means row 1, column 2, a distance of 1.
      distances.push_back(std::hypot(value % kDosWidth - column, value / kDosWidth - row));
    }
  }
  std::sort(distances.begin(), distances.end());
  return distances;
}

// Builds `json` into an effect and compiles it with flowtab's defaults (the DOS layout).
std::string BuildAndCompile(const TempDir& dir, const std::string& json) {
  // The file names are fixed, so a second call with the same folder overwrites the first effect
  // and table; callers may read effect.pfd afterwards.
  std::string source = dir.Write("effect.json", json);
  ProgramRun build = RunProgram(PFDTOOL_BINARY, {"build", source, "-o", dir.File("effect.pfd")});
  EXPECT_EQ(build.exitCode, 0) << build.err;
  ProgramRun compile = RunProgram(FLOWTAB_BINARY, {dir.File("effect.pfd"), dir.File("effect.tab")});
  EXPECT_EQ(compile.exitCode, 0) << compile.out;
  std::string table = ReadFileBytes(dir.File("effect.tab"));
  EXPECT_EQ(table.size(), 2u * kDosWidth * kDosHeight);
  return table;
}

TEST(PfdtoolBuiltEffects, HandWrittenEffectsCompile) {
  TempDir dir;
  // No elements: the flow is zero everywhere and the table is the identity.
  std::vector<double> still = CellDistances(BuildAndCompile(dir, "{}"));
  // The distances are sorted, so a last one of 0 means that each cell names itself.
  EXPECT_EQ(still.back(), 0.0);

  // Three empty entries keep the first three lists at their defaults, and the single element goes
  // into the fourth.
  std::vector<double> vortex = CellDistances(BuildAndCompile(
      dir,
      R"({"elementLists": [{}, {}, {}, {"items": [{"position": {"x": 320, "y": 240}, "strength": 500}]}]})"));
  EXPECT_GT(vortex[vortex.size() / 2], 1.0) << "the median cell moves";
}

TEST(PfdtoolBuiltEffects, ExamplesMakeModerateTables) {
  // Both counts run over all examples and are checked after the loop; without the first, a folder
  // with no examples would pass unnoticed.
  int examples = 0;
  int modulated = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FLOWTAB_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".json") continue;
    // Adds the example's file name to each failure reported in this pass of the loop.
    SCOPED_TRACE(entry.path().filename().string());
    ++examples;
    TempDir dir;
    std::vector<double> distances =
        CellDistances(BuildAndCompile(dir, ReadFileBytes(entry.path())));
    // Positions in the sorted list stand for shares of the table: of 65280 distances, index 32640
    // is the median and index 58752 has nine tenths below it.
    double median = distances[distances.size() / 2];
    double ninetieth = distances[distances.size() * 9 / 10];
    // The share of cells that name themselves. Comparing with 0.0 exactly is sound, as the
    // distance between equal whole-number positions is exactly 0.
    double identity = static_cast<double>(std::count(distances.begin(), distances.end(), 0.0)) /
                      static_cast<double>(distances.size());
    EXPECT_LT(identity, 0.25) << "most cells move";
    EXPECT_GE(median, 1.0);
    EXPECT_LE(ninetieth, 12.0) << "most cells move only a few cells";

    // BuildAndCompile left effect.pfd in the folder; it is loaded here to check what the table
    // cannot show, the texts and the envelopes.
    EffectDocument document;
    LoadEffectBytes(document, ReadFileBytes(dir.File("effect.pfd")));
    EXPECT_TRUE(document.IsComplete());
    EXPECT_EQ(document.author, "The flowtab developers");
    EXPECT_FALSE(document.description.empty() || document.settings.empty() ||
                 document.extraInfo.empty());
    for (int position = 1; position <= 4; ++position) {
      for (int32_t i = 0; i < document.elements().List(position).count; ++i)
        modulated += document.elements().List(position)[i].modulated != 0;
    }
  }
  EXPECT_GE(examples, 3);
  EXPECT_GE(modulated, 1) << "one example shows an envelope";
}

// Takes its cases from kJsonErrorCases, each a piece of JSON with the message expected for it.
class BuildCommandErrors : public ::testing::TestWithParam<JsonErrorCase> {};

// The command refuses the same JSON, exits non-zero and leaves an existing output alone.
TEST_P(BuildCommandErrors, WritesNothing) {
  TempDir dir;
  std::string input = dir.Write("effect.json", GetParam().json);
  std::string output = dir.Write("effect.pfd", "old contents");
  ProgramRun run = RunProgram(PFDTOOL_BINARY, {"build", input, "-o", output});
  // Exactly 1, the code for invalid JSON, where the failures above need only be non-zero.
  EXPECT_EQ(run.exitCode, 1);
  // The first line names the problem the reader names first, at its line and column.
  const std::string first = run.err.substr(0, run.err.find('\n'));
  const std::string prefix = "pfdtool build: " + input + ":";
  ASSERT_EQ(first.rfind(prefix, 0), 0u) << run.err;
  std::size_t at = prefix.size();
  // Steps over the line and then the column: each must be at least one digit followed by a colon.
  // For "3:14: message", `at` ends just after the second colon, leaving " message". The numbers
  // themselves are not compared.
  for (int number = 0; number < 2; ++number) {
    const std::size_t digits = first.find_first_not_of("0123456789", at);
    ASSERT_TRUE(digits != std::string::npos && digits > at && first[digits] == ':') << run.err;
    at = digits + 1;
  }
  std::string expected = " ";
  expected += GetParam().message;
  // Compared to the end of the line, so extra words after the expected message fail too.
  EXPECT_EQ(first.substr(at), expected);
  EXPECT_EQ(ReadFileBytes(output), "old contents");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  // The two are the input and the old output.
  EXPECT_EQ(entries, 2) << "no temporary file may be left behind";
}

INSTANTIATE_TEST_SUITE_P(Json, BuildCommandErrors, ::testing::ValuesIn(kJsonErrorCases));

}  // namespace
