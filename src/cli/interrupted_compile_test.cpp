// The built flowtab program interrupted by a signal while it compiles: the old table stays, no
// temporary is left, and the exit code is 128 + the signal's number.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/signal_cases.h"
#include "support/temp_dir.h"

namespace {

enum class Target { kPlainFile, kHardLinkedFile };

struct InterruptCase {
  SignalCase signal;
  Target target;
};

std::string CaseName(const InterruptCase& c) {
  return SignalName(c.signal.signo) +
         (c.target == Target::kPlainFile ? "PlainFile" : "HardLinkedFile");
}

class InterruptedCompileTest : public testing::TestWithParam<InterruptCase> {};

// Waits until the child has a hidden file in `folder` (its temporary) or has printed progress,
// whichever comes first: either way, the table is being written.
bool WaitUntilWriting(ChildProcess& child, const std::string& folder) {
  return child.WaitUntil([&] {
    return !HiddenEntries(folder).empty() ||
           child.OutputSoFar().find("% completed") != std::string::npos;
  });
}

// A compilation far too large to finish is interrupted once its rows are being written: the old
// table stays byte for byte, no hidden file is left, and the exit code is the signal's. A plain
// target is renamed over at the end, a hard-linked one copied over; both leave the temporary
// beside the target.
TEST_P(InterruptedCompileTest, KeepsTheOldTableAndLeavesNoTemporary) {
  TempDir dir;
  dir.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
  dir.Write("out.tab", "the previous table");
  if (GetParam().target == Target::kHardLinkedFile) {
    ASSERT_EQ(link(dir.File("out.tab").c_str(), dir.File("other.tab").c_str()), 0);
  }
  const FolderContents before = SnapshotFolder(dir.path());
  ChildOptions options;
  options.cwd = dir.path();
  ChildProcess child(FLOWTAB_BINARY, {"e.pfd", "out.tab", "-f2", "-x65535", "-y65535"}, options);
  ASSERT_TRUE(WaitUntilWriting(child, dir.path()));
  EXPECT_EQ(HiddenEntries(dir.path()).size(), 1u)
      << "the table is written to a temporary beside it";
  child.Signal(GetParam().signal.signo);
  const ProgramRun run = child.Wait();
  EXPECT_EQ(run.exitCode, GetParam().signal.exitCode);
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedCompileTest,
                         testing::Values(InterruptCase{kCleanedSignals[0], Target::kPlainFile},
                                         InterruptCase{kCleanedSignals[1], Target::kPlainFile},
                                         InterruptCase{kCleanedSignals[2], Target::kPlainFile},
                                         InterruptCase{kCleanedSignals[0], Target::kHardLinkedFile},
                                         InterruptCase{kCleanedSignals[1], Target::kHardLinkedFile},
                                         InterruptCase{kCleanedSignals[2],
                                                       Target::kHardLinkedFile}),
                         [](const auto& testCase) { return CaseName(testCase.param); });

// Started with SIGHUP ignored (as nohup does), the program keeps ignoring it: the SIGTERM sent
// right after it is the signal that ends the run, and cleans up.
TEST(InterruptedCompile, SignalIgnoredAtTheStartStaysIgnored) {
  TempDir dir;
  dir.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
  const FolderContents before = SnapshotFolder(dir.path());
  ChildOptions options;
  options.cwd = dir.path();
  options.ignoredSignals = {SIGHUP};
  ChildProcess child(FLOWTAB_BINARY, {"e.pfd", "out.tab", "-f2", "-x65535", "-y65535"}, options);
  ASSERT_TRUE(WaitUntilWriting(child, dir.path()));
  child.Signal(SIGHUP);
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait().exitCode, 143);
  EXPECT_EQ(SnapshotFolder(dir.path()), before) << "no new table and no temporary";
}

}  // namespace
