// The clean-up of output files when a signal ends the process: first the mechanism, in forked
// copies of the test program, then the built flowtab program interrupted while it compiles.

#include "cli/output_cleanup.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/temp_dir.h"

namespace {

struct SignalCase {
  int signo;
  int exitCode;
};

const SignalCase kSignals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

std::string SignalName(int signo) { return sigabbrev_np(signo); }

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The death tests fork without a new exec, so that the child sees the files the test made.
class SignalCleanupTest : public testing::TestWithParam<SignalCase> {
 protected:
  TempDir dir;
};

// Registered files go, unregistered ones stay, and the exit code is 128 + the signal's number.
TEST_P(SignalCleanupTest, RemovesRegisteredFilesAndExitsWithTheSignalsCode) {
  const std::string registered = dir.Write("registered", "x");
  const std::string released = dir.Write("released", "x");
  EXPECT_EXIT(
      {
        OutputCleanup::Install();
        {
          OutputCleanup::Hold hold;
          OutputCleanup::Register(hold, registered.c_str());
          OutputCleanup::Register(hold, released.c_str());
          OutputCleanup::Unregister(hold, released.c_str());
        }
        raise(GetParam().signo);
        std::_Exit(1);
      },
      testing::ExitedWithCode(GetParam().exitCode), "");
  EXPECT_FALSE(Exists(registered));
  EXPECT_TRUE(Exists(released));
}

// A signal during a Hold waits for its end, whether it arrives on the holding thread or on
// another one: the work under the Hold is finished first.
TEST_P(SignalCleanupTest, HoldDefersTheSignalUntilItEnds) {
  for (bool otherThread : {false, true}) {
    SCOPED_TRACE(otherThread ? "signal on another thread" : "signal on the holding thread");
    const std::string registered = dir.Write("registered", "x");
    const std::string finished = dir.File("finished");
    unlink(finished.c_str());
    EXPECT_EXIT(
        {
          OutputCleanup::Install();
          {
            OutputCleanup::Hold hold;
            OutputCleanup::Register(hold, registered.c_str());
            if (otherThread) {
              std::thread([] { raise(GetParam().signo); }).join();
            } else {
              raise(GetParam().signo);
            }
            std::FILE* marker = std::fopen(finished.c_str(), "w");
            if (marker != nullptr) std::fclose(marker);
          }
          std::_Exit(1);
        },
        testing::ExitedWithCode(GetParam().exitCode), "");
    EXPECT_TRUE(Exists(finished)) << "the held work must run to its end";
    EXPECT_FALSE(Exists(registered));
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalCleanupTest, testing::ValuesIn(kSignals),
                         [](const auto& info) { return SignalName(info.param.signo); });

TEST(OutputCleanup, ExitNowRemovesRegisteredFiles) {
  TempDir dir;
  const std::string registered = dir.Write("registered", "x");
  EXPECT_EXIT(
      {
        {
          OutputCleanup::Hold hold;
          OutputCleanup::Register(hold, registered.c_str());
        }
        OutputCleanup::ExitNow(18);
      },
      testing::ExitedWithCode(18), "");
  EXPECT_FALSE(Exists(registered));
}

// ---- The flowtab program interrupted in the middle of a compilation ----

enum class Target { kPlainFile, kHardLinkedFile };

struct InterruptCase {
  SignalCase signal;
  Target target;
};

std::string CaseName(const InterruptCase& c) {
  return SignalName(c.signal.signo) + (c.target == Target::kPlainFile ? "PlainFile" : "HardLinkedFile");
}

class InterruptedCompileTest : public testing::TestWithParam<InterruptCase> {};

// Waits until the child has a hidden file in `folder` (its temporary) or has printed progress,
// whichever comes first: either way, the table is being written.
bool WaitUntilWriting(ChildProcess& child, const std::string& folder) {
  return child.WaitUntil([&] {
    return !HiddenEntries(folder).empty() || child.OutputSoFar().find("% completed") != std::string::npos;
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
  EXPECT_EQ(HiddenEntries(dir.path()).size(), 1u) << "the table is written to a temporary beside it";
  child.Signal(GetParam().signal.signo);
  const ProgramRun run = child.Wait();
  EXPECT_EQ(run.exitCode, GetParam().signal.exitCode);
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedCompileTest,
                         testing::Values(InterruptCase{kSignals[0], Target::kPlainFile},
                                         InterruptCase{kSignals[1], Target::kPlainFile},
                                         InterruptCase{kSignals[2], Target::kPlainFile},
                                         InterruptCase{kSignals[0], Target::kHardLinkedFile},
                                         InterruptCase{kSignals[1], Target::kHardLinkedFile},
                                         InterruptCase{kSignals[2], Target::kHardLinkedFile}),
                         [](const auto& info) { return CaseName(info.param); });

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
