// Runs the built flowtab program with FLOWTAB_THREADS and FLOWTAB_KERNEL: a thread count that
// is not 1 to 1024 is refused with exit 9 after the options' and map point's checks and before
// the effect check and the output, and every thread count and both kernels write the same
// table and print the same text.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

const std::string kBadThreads = "Invalid FLOWTAB_THREADS value. Must be between 1 and 1024!\n";

// Runs flowtab with the given variables set ("NAME=value") and every other engine variable unset.
ProgramRun RunWith(const Args& variables, const Args& args, const std::string& cwd) {
  Args words = {"-u", "FLOWTAB_THREADS", "-u", "FLOWTAB_KERNEL"};
  words.insert(words.end(), variables.begin(), variables.end());
  words.push_back(FLOWTAB_BINARY);
  words.insert(words.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/env", words, cwd);
}

struct ThreadsRefusalCase {
  const char* name;
  const char* threads;
  Args args;
  int exitCode;
  std::string message;
  bool brokenEffect = false;
};

const ThreadsRefusalCase kRefusals[] = {
    {"Zero", "0", {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"Letters", "abc", {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"TooMany", "2000", {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"JustTooMany", "1025", {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"Empty", "", {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"Negative", "-4", {"e.pfd", "out.tab"}, 9, kBadThreads},
    {"LeadingSpace", " 4", {"e.pfd", "out.tab", "-f2", "-x3", "-y2"}, 9, kBadThreads},
    {"OptionCheckedFirst", "0", {"e.pfd", "out.tab", "-b200"}, 5, "Invalid blend value. Must be between 0 and 127!\n"},
    {"MapPointCheckedFirst", "0", {"e.pfd", "out.tab", "-o4", "-X320"}, 10,
     "Invalid point x-coordinate. Must be less than the table width!\n"},
    {"BeforeTheEffectCheck", "0", {"e.pfd", "out.tab"}, 9, kBadThreads, true},
    {"BeforeOpeningTheOutput", "0", {"e.pfd", "nofolder/out.tab"}, 9, kBadThreads},
};

void PrintTo(const ThreadsRefusalCase& c, std::ostream* os) { *os << c.name; }

class ThreadsRefusalTest : public testing::TestWithParam<ThreadsRefusalCase> {};

TEST_P(ThreadsRefusalTest, PrintsItsMessageAndLeavesTheFolderAlone) {
  const ThreadsRefusalCase& c = GetParam();
  TempDir dir;
  EffectRecipe recipe;
  if (c.brokenEffect) recipe.version = 2;
  dir.Write("e.pfd", BuildEffectBytes(recipe));
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "out.tab exists" : "no out.tab");
    if (existing) dir.Write("out.tab", "the previous table");
    const FolderContents before = SnapshotFolder(dir.path());
    const ProgramRun run = RunWith({std::string("FLOWTAB_THREADS=") + c.threads}, c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, BannerText() + c.message);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(SnapshotFolder(dir.path()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ThreadsRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<ThreadsRefusalCase>& testCase) { return std::string(testCase.param.name); });

// Showing an effect's texts compiles nothing, so the thread count is not looked at.
TEST(ThreadsVariableTest, InformationModeIgnoresIt) {
  TempDir dir;
  dir.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
  const ProgramRun plain = RunWith({}, {"e.pfd"}, dir.path());
  const ProgramRun refused = RunWith({"FLOWTAB_THREADS=abc"}, {"e.pfd"}, dir.path());
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(refused.out, plain.out);
}

// Four elements, two of them with a random term (and one with a cosine term as well).
EffectRecipe RandomEffect(int32_t accuracy) {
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
  recipe.lists = {std::vector<ElementRecipe>{uniform}, {source}, {doublet}, {vortex}};
  return recipe;
}

TEST(ThreadsVariableTest, EveryThreadCountAndKernelWritesTheSameTable) {
  const Args grid = {"-f2", "-x97", "-y61", "-o2"};
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy) {
    SCOPED_TRACE(testing::Message() << "accuracy " << accuracy);
    TempDir dir;
    dir.Write("e.pfd", BuildEffectBytes(RandomEffect(accuracy)));
    Args args = {"e.pfd", "default.tab"};
    args.insert(args.end(), grid.begin(), grid.end());
    const ProgramRun expected = RunWith({}, args, dir.path());
    ASSERT_EQ(expected.exitCode, 0);
    ASSERT_EQ(expected.out, BannerText() + ProgressText(61));
    const std::string table = ReadFileBytes(dir.File("default.tab"));
    for (const Args& variables : {Args{"FLOWTAB_THREADS=1"}, Args{"FLOWTAB_THREADS=2"}, Args{"FLOWTAB_THREADS=7"},
                                  Args{"FLOWTAB_THREADS=15"}, Args{"FLOWTAB_THREADS=1024"},
                                  Args{"FLOWTAB_KERNEL=reference"}}) {
      SCOPED_TRACE(variables[0]);
      args[1] = "other.tab";
      const ProgramRun run = RunWith(variables, args, dir.path());
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.out, expected.out);
      EXPECT_TRUE(ReadFileBytes(dir.File("other.tab")) == table) << "the tables differ";
    }
  }
}

}  // namespace
