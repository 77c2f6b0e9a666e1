// Runs the built flowtab program with FLOWTAB_THREADS, FLOWTAB_SIMD and FLOWTAB_KERNEL: a thread
// count that is not 1 to 1024, or a vector path that is not off, sse2, avx2 or avx512, is
// refused with exit 9 after the options' and map point's checks and before the effect check and
// the output, and every thread count, vector path and kernel write the same table and print the
// same text.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

// Both messages must stand above kRefusals, which copies them while the file's globals are
// initialized in order of definition.
const std::string kBadThreads = "Invalid FLOWTAB_THREADS value. Must be between 1 and 1024!\n";
const std::string kBadSimd = "Invalid FLOWTAB_SIMD value!\n";

// Runs flowtab with the given variables set ("NAME=value") and every other engine variable unset.
ProgramRun RunWith(const Args& variables, const Args& args, const std::string& cwd) {
  // env wants its words in this order: the -u options, then the NAME=value settings, then the
  // program and its arguments. Unsetting all three first keeps a value in the tester's own
  // environment from leaking into a run, while a variable named in `variables` still ends up set.
  Args words = {"-u", "FLOWTAB_THREADS", "-u", "FLOWTAB_KERNEL", "-u", "FLOWTAB_SIMD"};
  words.insert(words.end(), variables.begin(), variables.end());
  words.push_back(FLOWTAB_BINARY);
  words.insert(words.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/env", words, cwd);
}

// One refused run. `name` becomes part of the test's name, so it must be unique and made of
// letters and digits only.
struct VariableRefusalCase {
  const char* name;
  Args variables;
  Args args;
  int exitCode;
  std::string message;
  // Writes the effect with version 2, a second fault that must stay unreported because the
  // variable is checked earlier.
  bool brokenEffect = false;
};

// Cases with two faults pin the order of the checks, as only the first one met is reported. With
// -X320 the point lies one past the last column of the default width of 320 (0 to 319), so exit 10
// wins over the bad variable's 9. When both variables are bad, the thread count's message is the
// one expected.
const VariableRefusalCase kRefusals[] = {
    {"Zero", {"FLOWTAB_THREADS=0"}, {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"Letters", {"FLOWTAB_THREADS=abc"}, {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"TooMany", {"FLOWTAB_THREADS=2000"}, {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"JustTooMany", {"FLOWTAB_THREADS=1025"}, {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"Empty", {"FLOWTAB_THREADS="}, {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"Negative", {"FLOWTAB_THREADS=-4"}, {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"LeadingSpace",
     {"FLOWTAB_THREADS= 4"},
     {"e.pfd", "out.tab", "-f2", "-x3", "-y2"},
     9,
     kBadThreads},
    {"OptionCheckedFirst",
     {"FLOWTAB_THREADS=0"},
     {"e.pfd", "out.tab", "-b200"},
     5,
     "Invalid blend value. Must be between 0 and 127!\n"},
    {"MapPointCheckedFirst",
     {"FLOWTAB_THREADS=0"},
     {"e.pfd", "out.tab", "-o4", "-X320"},
     10,
     "Invalid point x-coordinate. Must be less than the table width!\n"},
    {"BeforeTheEffectCheck", {"FLOWTAB_THREADS=0"}, {"e.pfd", "out.tab"}, 9, kBadThreads, true},
    {"BeforeOpeningTheOutput",
     {"FLOWTAB_THREADS=0"},
     {"e.pfd", "nofolder/out.tab"},
     9,
     kBadThreads},
    {"SimdUnknown", {"FLOWTAB_SIMD=avx"}, {"e.pfd", "out.tab"}, 9, kBadSimd},
    {"SimdUpperCase", {"FLOWTAB_SIMD=AVX2"}, {"e.pfd", "out.tab"}, 9, kBadSimd},
    {"SimdEmpty", {"FLOWTAB_SIMD="}, {"e.pfd", "out.tab"}, 9, kBadSimd},
    {"SimdTrailingSpace",
     {"FLOWTAB_SIMD=sse2 "},
     {"e.pfd", "out.tab", "-f2", "-x3", "-y2"},
     9,
     kBadSimd},
    {"SimdAfterTheMapPoint",
     {"FLOWTAB_SIMD=none"},
     {"e.pfd", "out.tab", "-o4", "-X320"},
     10,
     "Invalid point x-coordinate. Must be less than the table width!\n"},
    {"SimdAfterTheThreadCount",
     {"FLOWTAB_THREADS=0", "FLOWTAB_SIMD=none"},
     {"e.pfd", "out.tab"},
     9,
     kBadThreads},
    {"SimdBeforeTheEffectCheck", {"FLOWTAB_SIMD=none"}, {"e.pfd", "out.tab"}, 9, kBadSimd, true},
    {"SimdBeforeOpeningTheOutput",
     {"FLOWTAB_SIMD=none"},
     {"e.pfd", "nofolder/out.tab"},
     9,
     kBadSimd},
};

// GoogleTest finds this by the argument's type and shows the case's name instead of its raw bytes.
void PrintTo(const VariableRefusalCase& c, std::ostream* os) { *os << c.name; }

class VariableRefusalTest : public testing::TestWithParam<VariableRefusalCase> {};

TEST_P(VariableRefusalTest, PrintsItsMessageAndLeavesTheFolderAlone) {
  const VariableRefusalCase& c = GetParam();
  TempDir dir;
  EffectRecipe recipe;
  if (c.brokenEffect) recipe.version = 2;
  dir.Write("e.pfd", BuildEffectBytes(recipe));
  // The second pass puts a table in place first, so the test covers both creating a target and
  // damaging one. The snapshot has to follow that write, or the write itself would count as a
  // change.
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "out.tab exists" : "no out.tab");
    if (existing) dir.Write("out.tab", "the previous table");
    const FolderContents before = SnapshotFolder(dir.path());
    const ProgramRun run = RunWith(c.variables, c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, BannerText() + c.message);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(SnapshotFolder(dir.path()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, VariableRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<VariableRefusalCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

// Showing an effect's texts compiles nothing, so neither variable is looked at.
TEST(ThreadsVariableTest, InformationModeIgnoresIt) {
  TempDir dir;
  dir.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
  const ProgramRun plain = RunWith({}, {"e.pfd"}, dir.path());
  for (const char* variable : {"FLOWTAB_THREADS=abc", "FLOWTAB_SIMD=abc"}) {
    const ProgramRun refused = RunWith({variable}, {"e.pfd"}, dir.path());
    // The code expected here is 3, not the 9 of a refusal, and the text must equal that of the run
    // with no variable set.
    EXPECT_EQ(refused.exitCode, 3) << variable;
    EXPECT_EQ(refused.out, plain.out) << variable;
  }
}

// Four elements, two of them with a random term (and one with a cosine term as well).
EffectRecipe RandomEffect(int32_t accuracy) {
  // The random terms have to come out alike in each run, whatever the thread count, or the table
  // comparison in the test below fails.
  EffectRecipe recipe;
  recipe.accuracy = accuracy;
  recipe.steps = 3;
  recipe.timeStep = 1.5;
  ElementRecipe uniform;
  uniform.strength = 4.0;
  uniform.angle = 0.4;
  uniform.modulated = 1;
  uniform.flags = {0, 0, 0, 0, 0, 1};
  ElementRecipe source{200.0, 150.0, 9000.0};
  ElementRecipe vortex{420.0, 330.0, -12000.0};
  vortex.modulated = 1;
  vortex.flags = {1, 0, 0, 0, 0, 1};
  ElementRecipe doublet{500.0, 100.0, 4e5};
  // The order in `lists` differs from the order of the declarations above: the doublet goes third
  // and the vortex last.
  recipe.lists = {std::vector<ElementRecipe>{uniform}, {source}, {doublet}, {vortex}};
  return recipe;
}

TEST(ThreadsVariableTest, EveryThreadCountVectorPathAndKernelWritesTheSameTable) {
  // Both sides are prime, so work does not divide evenly: 61 rows over 7 threads leave 5, and 97
  // columns in groups of 8 leave 1.
  const Args grid = {"-f2", "-x97", "-y61", "-o2"};
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy) {
    SCOPED_TRACE(testing::Message() << "accuracy " << accuracy);
    TempDir dir;
    dir.Write("e.pfd", BuildEffectBytes(RandomEffect(accuracy)));
    Args args = {"e.pfd", "default.tab"};
    args.insert(args.end(), grid.begin(), grid.end());
    // The yardstick is a run with all three variables unset, made anew for each accuracy.
    const ProgramRun expected = RunWith({}, args, dir.path());
    ASSERT_EQ(expected.exitCode, 0);
    ASSERT_EQ(expected.out, BannerText() + ProgressText(61));
    const std::string table = ReadFileBytes(dir.File("default.tab"));
    // 1024 is the highest count allowed and far more than the 61 rows. No entry is skipped for
    // want of processor support, so exit 0 is expected of each vector path on whatever machine
    // runs the test.
    for (const Args& variables :
         {Args{"FLOWTAB_THREADS=1"}, Args{"FLOWTAB_THREADS=2"}, Args{"FLOWTAB_THREADS=7"},
          Args{"FLOWTAB_THREADS=15"}, Args{"FLOWTAB_THREADS=1024"},
          Args{"FLOWTAB_KERNEL=reference"}, Args{"FLOWTAB_SIMD=off"}, Args{"FLOWTAB_SIMD=sse2"},
          Args{"FLOWTAB_SIMD=avx2"}, Args{"FLOWTAB_SIMD=avx512"},
          Args{"FLOWTAB_SIMD=off", "FLOWTAB_THREADS=7"},
          Args{"FLOWTAB_SIMD=sse2", "FLOWTAB_THREADS=7"},
          Args{"FLOWTAB_SIMD=avx2", "FLOWTAB_THREADS=7"}}) {
      SCOPED_TRACE(variables.size() > 1 ? variables[0] + " " + variables[1] : variables[0]);
      // Only the output name changes from the yardstick's arguments, so a difference in the table
      // can come only from the variables.
      args[1] = "other.tab";
      const ProgramRun run = RunWith(variables, args, dir.path());
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.out, expected.out);
      // Comparing inside EXPECT_TRUE keeps a failure from printing two binary tables.
      EXPECT_TRUE(ReadFileBytes(dir.File("other.tab")) == table) << "the tables differ";
    }
  }
}

}  // namespace
