// The built flowtab program on a target with a second hard link, which it must copy over instead
// of renaming: concurrent runs follow one another, a signal during the copy ends the run with the
// code that says which table is there, and temporaries that SIGKILL leaves are cleared later.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/signal_cases.h"
#include "support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

const std::string kOld = "the previous table";
constexpr std::size_t kDosTableBytes = 130560;

// An exclusive flock on a file, as another flowtab's copy would hold it.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class SharedTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    dir.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
    dir.Write("out.tab", kOld);
    ASSERT_EQ(link(dir.File("out.tab").c_str(), dir.File("other.tab").c_str()), 0);
    options.cwd = dir.path();
  }

  // The table `args` give, compiled into a folder of its own.
  std::string ReferenceTable(Args args) {
    TempDir other;
    other.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
    args.insert(args.begin(), {"e.pfd", "ref.tab"});
    EXPECT_EQ(RunFlowtabProgram(args, other.path()).exitCode, 0);
    return ReadFileBytes(other.File("ref.tab"));
  }

  std::unique_ptr<ChildProcess> Start(Args args) {
    args.insert(args.begin(), {"e.pfd", "out.tab"});
    return std::make_unique<ChildProcess>(FLOWTAB_BINARY, args, options);
  }

  // Waits until the child's temporary holds all `bytes` of its table: the copy is next.
  bool WaitUntilCompiled(ChildProcess& child, std::size_t bytes) {
    return child.WaitUntil([&] {
      for (const std::string& name : HiddenEntries(dir.path())) {
        struct stat info;
        if (stat(dir.File(name).c_str(), &info) == 0 &&
            static_cast<std::size_t>(info.st_size) == bytes)
          return true;
      }
      return false;
    });
  }

  TempDir dir;
  ChildOptions options;
};

// 20 runs at once with four different tables, ten times over: each time the target holds one
// of the four whole, under both its names.
TEST_F(SharedTargetTest, ConcurrentRunsLeaveOneWholeTable) {
  const Args grid = {"-f2", "-x1000", "-y800"};
  std::vector<std::string> tables;
  for (const char* steps : {"-s1", "-s2", "-s3", "-s4"}) {
    Args args = grid;
    args.push_back(steps);
    tables.push_back(ReferenceTable(args));
  }
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<ChildProcess>> runs;
    for (int i = 0; i < 20; ++i) {
      Args args = grid;
      args.push_back("-s" + std::to_string(i % 4 + 1));
      runs.push_back(Start(args));
    }
    for (auto& run : runs) EXPECT_EQ(run->Wait().exitCode, 0);
    const std::string result = ReadFileBytes(dir.File("out.tab"));
    EXPECT_NE(std::find(tables.begin(), tables.end(), result), tables.end())
        << "a table of " << result.size() << " bytes that is none of the four";
    EXPECT_EQ(ReadFileBytes(dir.File("other.tab")), result);
    EXPECT_TRUE(HiddenEntries(dir.path()).empty());
  }
}

// The copy waits for another writer's lock on the target: until it is released, the old table
// stays; then the new one is copied in whole.
TEST_F(SharedTargetTest, CopyWaitsForTheLockOnTheTarget) {
  const std::string table = ReferenceTable({});
  HeldLock lock(dir.File("out.tab"));
  auto child = Start({});
  ASSERT_TRUE(WaitUntilCompiled(*child, table.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ReadFileBytes(dir.File("out.tab")), kOld);
  lock.Release();
  EXPECT_EQ(child->Wait().exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("other.tab")), table);
  EXPECT_TRUE(HiddenEntries(dir.path()).empty());
}

class SignalAroundTheCopyTest : public SharedTargetTest,
                                public testing::WithParamInterface<SignalCase> {};

// A signal while the run waits to copy ends it with the signal's code, the old table in place
// and no temporary left.
TEST_P(SignalAroundTheCopyTest, BeforeTheCopyKeepsTheOldTable) {
  HeldLock lock(dir.File("out.tab"));
  auto child = Start({});
  ASSERT_TRUE(WaitUntilCompiled(*child, kDosTableBytes));
  child->Signal(GetParam().signo);
  EXPECT_EQ(child->Wait().exitCode, GetParam().exitCode);
  EXPECT_EQ(ReadFileBytes(dir.File("other.tab")), kOld);
  EXPECT_TRUE(HiddenEntries(dir.path()).empty());
}

// A signal sent as the lock is let go lands before or during the copy of a 48 MB table: the
// run ends with 0 and the whole new table, or with the signal's code and the old table. Never
// anything in between, and never a temporary left.
TEST_P(SignalAroundTheCopyTest, DuringTheCopyTheCodeTellsWhichTableIsThere) {
  const Args big = {"-f2", "-x4000", "-y3000"};
  const std::string table = ReferenceTable(big);
  for (int delayMs : {0, 5, 20}) {
    SCOPED_TRACE(delayMs);
    dir.Write("out.tab", kOld);
    HeldLock lock(dir.File("out.tab"));
    auto child = Start(big);
    ASSERT_TRUE(WaitUntilCompiled(*child, table.size()));
    lock.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    child->Signal(GetParam().signo);
    const int code = child->Wait().exitCode;
    const std::string result = ReadFileBytes(dir.File("other.tab"));
    if (code == 0) {
      EXPECT_TRUE(result == table) << "exit 0 with " << result.size() << " bytes";
    } else {
      EXPECT_EQ(code, GetParam().exitCode);
      EXPECT_EQ(result, kOld);
    }
    EXPECT_TRUE(HiddenEntries(dir.path()).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAroundTheCopyTest, testing::ValuesIn(kCleanedSignals),
                         [](const auto& testCase) { return SignalName(testCase.param.signo); });

// SIGKILL cannot be cleaned up after: its temporary stays, named with the dead process's id,
// until the next run on the same target removes it, silently. Names of that shape whose process
// lives, names of other shapes and other targets' temporaries stay.
TEST_F(SharedTargetTest, TemporaryLeftBySigkillIsRemovedByTheNextRun) {
  const std::string live = "." + std::string("out.tab.") + std::to_string(getpid()) + ".aB3dE5";
  const std::vector<std::string> kept = {live, ".out.tab.XYZ.aB3dE5", ".out.tab.aB3dE5",
                                         ".other.tab.999999999.aB3dE5", "out.tab.12.aB3dE5"};
  for (const std::string& name : kept) dir.Write(name, "not flowtab's to remove");
  auto child = Start({"-f2", "-x65535", "-y65535"});
  ASSERT_TRUE(child->WaitUntil([&] { return HiddenEntries(dir.path()).size() > kept.size() - 1; }));
  child->Signal(SIGKILL);
  child->Wait();
  std::vector<std::string> left = HiddenEntries(dir.path());
  ASSERT_EQ(left.size(), kept.size());  // the dead run's temporary and the hidden decoys
  const ProgramRun next = RunFlowtabProgram({"e.pfd", "out.tab"}, dir.path());
  EXPECT_EQ(next.exitCode, 0);
  EXPECT_EQ(next.out, BannerText() + ProgressText(204));
  for (const std::string& name : kept) EXPECT_TRUE(FileExists(dir.File(name))) << name;
  EXPECT_EQ(HiddenEntries(dir.path()).size(), kept.size() - 1);
  EXPECT_EQ(ReadFileBytes(dir.File("other.tab")), ReferenceTable({}));
}

}  // namespace
