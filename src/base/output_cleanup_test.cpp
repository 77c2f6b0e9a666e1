// The clean-up of output files when a signal ends the process, in forked copies of the test
// program.

#include "base/output_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "base/file_handle.h"
#include "support/signal_cases.h"
#include "support/temp_dir.h"

namespace {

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
            static_cast<void>(FileHandle::Open(finished, "w"));
          }
          std::_Exit(1);
        },
        testing::ExitedWithCode(GetParam().exitCode), "");
    EXPECT_TRUE(Exists(finished)) << "the held work must run to its end";
    EXPECT_FALSE(Exists(registered));
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalCleanupTest, testing::ValuesIn(kCleanedSignals),
                         [](const auto& testCase) { return SignalName(testCase.param.signo); });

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

}  // namespace
