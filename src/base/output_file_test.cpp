// Runs the built flowtab program against output targets of every sort: an existing table, a
// full device, a size limit, files and folders without permission, names of the longest length,
// symbolic and hard links, a pipe and standard output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

const std::string kWriteFailed = "Cannot write output file\n";
const std::string kNoOutput = "Cannot open output file\n";
constexpr std::size_t kDosTableBytes = 130560;
constexpr uid_t kNobody = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";
// 200 blocks of 512 bytes: fewer than the DOS table needs.
constexpr rlim_t kSizeLimit = 200 * 512;

class OutputTargetTest : public testing::Test {
 protected:
  void SetUp() override { dir.Write("e.pfd", BuildEffectBytes(EffectRecipe())); }

  ProgramRun Run(const Args& args) { return RunFlowtabProgram(args, dir.path()); }

  // A run under a file-size limit, with SIGXFSZ at its default disposition: the program must
  // ignore it itself for the write to fail instead of ending the process.
  ProgramRun RunWithSizeLimit(const Args& args) {
    ChildOptions options;
    options.cwd = dir.path();
    options.limits = {{RLIMIT_FSIZE, kSizeLimit}};
    return ChildProcess(FLOWTAB_BINARY, args, options).Wait();
  }

  // The default table of e.pfd, compiled into a folder of its own.
  std::string ReferenceTable() {
    TempDir other;
    other.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
    EXPECT_EQ(RunFlowtabProgram({"e.pfd", "ref.tab"}, other.path()).exitCode, 0);
    return ReadFileBytes(other.File("ref.tab"));
  }

  TempDir dir;
};

TEST_F(OutputTargetTest, ReplacesAnExistingTableKeepingItsMode) {
  dir.Write("out.tab", "the previous table");
  ASSERT_EQ(chmod(dir.File("out.tab").c_str(), 0640), 0);
  FolderContents expected = SnapshotFolder(dir.path());
  expected["out.tab"] = ReferenceTable();
  ASSERT_EQ(expected["out.tab"].size(), kDosTableBytes);

  const ProgramRun run = Run({"e.pfd", "out.tab"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, BannerText() + ProgressText(204));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SnapshotFolder(dir.path()), expected) << "the table replaced, no temporary left";
  struct stat info;
  ASSERT_EQ(stat(dir.File("out.tab").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(OutputTargetTest, NewTableGetsTheModeOfAFreshFile) {
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(Run({"e.pfd", "out.tab"}).exitCode, 0);
  struct stat info;
  ASSERT_EQ(stat(dir.File("out.tab").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
}

// What a run that failed to write printed between the banner and the failure: the progress
// lines of the rows written before the failure, and nothing after it.
int32_t RowsReportedBeforeFailure(const ProgramRun& run, int32_t rows) {
  const std::string banner = BannerText();
  if (!run.out.starts_with(banner) || !run.out.ends_with(kWriteFailed)) return -1;
  std::string progress =
      run.out.substr(banner.size(), run.out.size() - banner.size() - kWriteFailed.size());
  // After progress text, the failure begins a line of its own.
  if (!progress.empty()) {
    if (!progress.ends_with('\n')) return -1;
    progress.pop_back();
  }
  return RowsReported(progress, rows);
}

// The progress is printed for the rows written until the device is full; the compilation
// stops at the first row that cannot be written.
TEST_F(OutputTargetTest, FullDeviceIsReportedAfterTheRowsItTook) {
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun run = Run({"e.pfd", "/dev/full"});
  EXPECT_EQ(run.exitCode, 17);
  const int32_t rows = RowsReportedBeforeFailure(run, 204);
  EXPECT_GE(rows, 0) << run.out;
  EXPECT_LT(rows, 204);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

// A row of 16000 bytes does not fit the stream's buffer, so the very first row fails: no
// progress at all, and none of the 3000 rows is computed after it.
TEST_F(OutputTargetTest, FullDeviceWithAHugeGridFailsAtTheFirstRow) {
  const ProgramRun run = Run({"e.pfd", "/dev/full", "-f2", "-x4000", "-y3000"});
  EXPECT_EQ(run.exitCode, 17);
  EXPECT_EQ(run.out, BannerText() + kWriteFailed);
  EXPECT_EQ(run.err, "");
}

TEST_F(OutputTargetTest, WriteFailureKeepsTheExistingTable) {
  dir.Write("out.tab", "the previous table");
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun run = RunWithSizeLimit({"e.pfd", "out.tab"});
  EXPECT_EQ(run.exitCode, 17);
  const int32_t rows = RowsReportedBeforeFailure(run, 204);
  EXPECT_GE(rows, 0) << run.out;
  EXPECT_LT(rows, 204);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SnapshotFolder(dir.path()), before) << "the old table kept, no temporary left";
}

// A link to a table: the table it names is replaced (the link stays a link), and a failed
// write leaves that table as it was.
TEST_F(OutputTargetTest, LinkedTableIsReplacedThroughTheLink) {
  dir.Write("real.tab", "the previous table");
  ASSERT_EQ(symlink("real.tab", dir.File("out.tab").c_str()), 0);
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun failed = RunWithSizeLimit({"e.pfd", "out.tab"});
  EXPECT_EQ(failed.exitCode, 17);
  EXPECT_EQ(SnapshotFolder(dir.path()), before) << "the linked table kept, no temporary left";

  ASSERT_EQ(Run({"e.pfd", "out.tab"}).exitCode, 0);
  struct stat info;
  ASSERT_EQ(lstat(dir.File("out.tab").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFileBytes(dir.File("real.tab")), ReferenceTable());
}

// Permission checks need a user without write permission; root has them all, so as root the
// program is run as the user nobody. The temporaries that cannot go beside the target go to a
// folder of their own, which every user may write.
class PermissionTest : public OutputTargetTest {
 protected:
  void SetUp() override {
    OutputTargetTest::SetUp();
    ASSERT_EQ(chmod(dir.File("e.pfd").c_str(), 0644), 0);
    asRoot = geteuid() == 0;
    if (asRoot && access(kSetpriv, X_OK) != 0)
      GTEST_SKIP() << "running as root without " << kSetpriv;
    ASSERT_EQ(chmod(temporaries.path().c_str(), 0777), 0);
  }
  void TearDown() override { chmod(dir.path().c_str(), 0700); }

  ChildOptions Options(std::vector<std::pair<int, rlim_t>> limits = {}) const {
    ChildOptions options;
    options.cwd = dir.path();
    options.environment = {{"TMPDIR", temporaries.path()}};
    options.limits = std::move(limits);
    return options;
  }

  // The program as the user who lacks the permissions (nobody, when the tests run as root).
  std::string Program() const { return asRoot ? kSetpriv : FLOWTAB_BINARY; }
  Args Words(const Args& args) const {
    if (!asRoot) return args;
    Args wrapped{"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                 "--clear-groups", FLOWTAB_BINARY};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    return wrapped;
  }

  ProgramRun RunUnprivileged(const Args& args, std::vector<std::pair<int, rlim_t>> limits = {}) {
    return ChildProcess(Program(), Words(args), Options(std::move(limits))).Wait();
  }

  // out.tab holding an old table, writable by the unprivileged user, in a folder that user
  // cannot write.
  void MakeWritableTableInAnUnwritableFolder() {
    dir.Write("out.tab", "the previous table");
    if (asRoot) {
      ASSERT_EQ(chown(dir.File("out.tab").c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(dir.path().c_str(), asRoot ? 0755 : 0555), 0);
  }

  bool asRoot = false;
  TempDir temporaries;
};

TEST_F(PermissionTest, UnwritableExistingFileIsNotOpenedInAWritableFolder) {
  dir.Write("out.tab", "the previous table");
  ASSERT_EQ(chmod(dir.File("out.tab").c_str(), asRoot ? 0644 : 0444), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun run = RunUnprivileged({"e.pfd", "out.tab"});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.out, BannerText() + kNoOutput);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

// No temporary can go beside the target: the table is completed in $TMPDIR and then copied
// over the old one, which keeps its owner and mode.
TEST_F(PermissionTest, WritableFileInAnUnwritableFolderIsReplacedByACopy) {
  MakeWritableTableInAnUnwritableFolder();
  ASSERT_EQ(chmod(dir.File("out.tab").c_str(), 0664), 0);
  FolderContents expected = SnapshotFolder(dir.path());
  expected["out.tab"] = ReferenceTable();
  const ProgramRun run = RunUnprivileged({"e.pfd", "out.tab"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, BannerText() + ProgressText(204));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SnapshotFolder(dir.path()), expected);
  EXPECT_EQ(SnapshotFolder(temporaries.path()), FolderContents{}) << "the temporary must be gone";
  struct stat info;
  ASSERT_EQ(stat(dir.File("out.tab").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(info.st_uid, asRoot ? kNobody : geteuid());
}

TEST_F(PermissionTest, SizeLimitInAnUnwritableFolderKeepsTheOldTable) {
  MakeWritableTableInAnUnwritableFolder();
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun run = RunUnprivileged({"e.pfd", "out.tab"}, {{RLIMIT_FSIZE, kSizeLimit}});
  EXPECT_EQ(run.exitCode, 17);
  const int32_t rows = RowsReportedBeforeFailure(run, 204);
  EXPECT_GE(rows, 0) << run.out;
  EXPECT_LT(rows, 204);
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
  EXPECT_EQ(SnapshotFolder(temporaries.path()), FolderContents{});
}

TEST_F(PermissionTest, InterruptInAnUnwritableFolderKeepsTheOldTable) {
  MakeWritableTableInAnUnwritableFolder();
  const FolderContents before = SnapshotFolder(dir.path());
  ChildProcess child(Program(), Words({"e.pfd", "out.tab", "-f2", "-x65535", "-y65535"}),
                     Options());
  ASSERT_TRUE(child.WaitUntil([&] {
    return !HiddenEntries(temporaries.path()).empty() ||
           child.OutputSoFar().find("% completed") != std::string::npos;
  }));
  EXPECT_EQ(HiddenEntries(temporaries.path()).size(), 1u)
      << "the table is completed in a temporary in $TMPDIR";
  child.Signal(SIGINT);
  EXPECT_EQ(child.Wait().exitCode, 130);
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
  EXPECT_EQ(SnapshotFolder(temporaries.path()), FolderContents{});
}

TEST_F(PermissionTest, NewFileInAnUnwritableFolderIsNotCreated) {
  ASSERT_EQ(chmod(dir.path().c_str(), asRoot ? 0755 : 0555), 0);
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun run = RunUnprivileged({"e.pfd", "out.tab"});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.out, BannerText() + kNoOutput);
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
  EXPECT_EQ(SnapshotFolder(temporaries.path()), FolderContents{});
}

TEST_F(OutputTargetTest, NamedPipeIsWrittenInPlace) {
  const std::string pipe = dir.File("pipe.tab");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  std::string received;
  std::thread reader([&] {
    int fd = open(pipe.c_str(), O_RDONLY);
    char buffer[65536];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0) close(fd);
  });
  const ProgramRun run = Run({"e.pfd", "pipe.tab"});
  // Should the program never have opened the pipe, this open lets the reader go.
  int release = open(pipe.c_str(), O_RDWR);
  if (release >= 0) close(release);
  reader.join();

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, BannerText() + ProgressText(204));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(received, ReferenceTable());
  struct stat info;
  ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe must not be replaced by a file";
}

// Runs flowtab with standard output and standard error both going into one pipe.
ProgramRun RunIntoPipe(const Args& args, const std::string& cwd) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(ends[1], 1);
    dup2(ends[1], 2);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(FLOWTAB_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(FLOWTAB_BINARY, argv.data());
    _exit(127);
  }
  close(ends[1]);
  ProgramRun run;
  char buffer[65536];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) {
    run.out.append(buffer, static_cast<std::size_t>(n));
  }
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

TEST_F(OutputTargetTest, StandardOutputAsTargetCarriesTheTable) {
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun run = RunIntoPipe({"e.pfd", "/dev/stdout"}, dir.path());
  EXPECT_EQ(run.exitCode, 0);
  // The table and the texts share the pipe; their order depends on buffering, their total does not.
  EXPECT_EQ(run.out.size(), kDosTableBytes + BannerText().size() + ProgressText(204).size());
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

// Standard output as the target, in the three ways a shell hands it over: a pipe, a file opened
// for appending, and a file shared by a command group. The stream gets the table byte for byte
// and nothing else (the banner and progress go to standard error, unchanged); what the shell
// wrote around it stays; no file is renamed over.
struct ShellCase {
  const char* name;
  const char* script;  // $FLOWTAB runs the program
  const char* result;  // the file the script leaves
  const char* before;  // what must precede the table in it
  const char* after;   // and follow it
};

const ShellCase kShellCases[] = {
    {"Pipe", "$FLOWTAB e.pfd /dev/stdout -f2 -x100 -y3000 2>err.txt | cat > out.txt", "out.txt", "",
     ""},
    {"Append",
     "echo precious > log.txt; $FLOWTAB e.pfd /dev/stdout -f2 -x100 -y3000 >> log.txt "
     "2>err.txt",
     "log.txt", "precious\n", ""},
    {"Group",
     "{ echo header; $FLOWTAB e.pfd /dev/stdout -f2 -x100 -y3000 2>err.txt; echo footer; } "
     "> combo.txt",
     "combo.txt", "header\n", "footer\n"},
    {"ProcSelfName", "$FLOWTAB e.pfd /proc/self/fd/1 -f2 -x100 -y3000 2>err.txt > out.txt",
     "out.txt", "", ""},
};

class StandardOutputTest : public OutputTargetTest,
                           public testing::WithParamInterface<ShellCase> {};

TEST_P(StandardOutputTest, HoldsTheTableAndNothingElse) {
  TempDir other;
  other.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
  ASSERT_EQ(
      RunFlowtabProgram({"e.pfd", "ref.tab", "-f2", "-x100", "-y3000"}, other.path()).exitCode, 0);
  const std::string table = ReadFileBytes(other.File("ref.tab"));
  const std::string script =
      std::string("FLOWTAB='") + FLOWTAB_BINARY + "'; " + GetParam().script + "; echo $? > code";
  const ProgramRun run = RunProgram("/bin/sh", {"-c", script}, dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("code")), "0\n");
  EXPECT_TRUE(ReadFileBytes(dir.File(GetParam().result)) ==
              GetParam().before + table + GetParam().after);
  EXPECT_EQ(ReadFileBytes(dir.File("err.txt")), BannerText() + ProgressText(3000));
  EXPECT_TRUE(HiddenEntries(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Shells, StandardOutputTest, testing::ValuesIn(kShellCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A refusal in a run whose table would go to standard output is on standard error too.
TEST_F(OutputTargetTest, RefusalOfAStandardOutputRunGoesToStandardError) {
  const ProgramRun run = RunProgram("/bin/sh",
                                    {"-c", std::string("'") + FLOWTAB_BINARY +
                                               "' e.pfd /dev/stdout -f9 > out.txt; echo $? > code"},
                                    dir.path());
  EXPECT_EQ(ReadFileBytes(dir.File("code")), "8\n");
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "");
  EXPECT_EQ(run.err, BannerText() + "Invalid format argument!\n");
}

// A stale temporary that cannot be removed (made immutable, which needs root and a file system
// with attributes) is named once, before the progress; the table is written all the same.
TEST_F(OutputTargetTest, StaleTemporaryThatCannotBeRemovedIsNamed) {
  const std::string stale = ".out.tab.999999999.aB3dE5";
  dir.Write(stale, "left by a killed run");
  if (RunProgram("/usr/bin/chattr", {"+i", dir.File(stale)}).exitCode != 0)
    GTEST_SKIP() << "cannot make a file immutable here";
  struct Mutable {
    std::string path;
    ~Mutable() { RunProgram("/usr/bin/chattr", {"-i", path}); }
  } restore{dir.File(stale)};
  const ProgramRun run = Run({"e.pfd", "out.tab"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, BannerText() + "Cannot remove stale temporary file ./" + stale + "\n" +
                         ProgressText(204));
  EXPECT_EQ(ReadFileBytes(dir.File("out.tab")), ReferenceTable());
}

// Target names up to the longest a folder holds (255 bytes): the temporary beside them gets a
// name that fits, so the old table survives a failed write.
class LongTargetNameTest : public OutputTargetTest,
                           public testing::WithParamInterface<std::size_t> {};

TEST_P(LongTargetNameTest, ReplacesTheTableOrKeepsItWhole) {
  const std::string name(GetParam(), 'n');
  dir.Write(name, "the previous table");
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun limited = RunWithSizeLimit({"e.pfd", name});
  EXPECT_EQ(limited.exitCode, 17);
  const int32_t rows = RowsReportedBeforeFailure(limited, 204);
  EXPECT_GE(rows, 0) << limited.out;
  EXPECT_LT(rows, 204);
  EXPECT_EQ(SnapshotFolder(dir.path()), before) << "the old table kept, no temporary left";

  FolderContents expected = before;
  expected[name] = ReferenceTable();
  EXPECT_EQ(Run({"e.pfd", name}).exitCode, 0);
  EXPECT_EQ(SnapshotFolder(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongTargetNameTest, testing::Values(247u, 248u, 250u, 255u));

TEST_F(OutputTargetTest, LinkLoopCannotBeOpened) {
  ASSERT_EQ(symlink("b.tab", dir.File("a.tab").c_str()), 0);
  ASSERT_EQ(symlink("a.tab", dir.File("b.tab").c_str()), 0);
  ASSERT_EQ(symlink("self.tab", dir.File("self.tab").c_str()), 0);
  const FolderContents before = SnapshotFolder(dir.path());
  for (const char* target : {"a.tab", "self.tab"}) {
    const ProgramRun run = Run({"e.pfd", target});
    EXPECT_EQ(run.exitCode, 4) << target;
    EXPECT_EQ(run.out, BannerText() + kNoOutput) << target;
    EXPECT_EQ(SnapshotFolder(dir.path()), before) << target << ": the links stay links";
  }
}

// A link to a file that does not exist yet, directly or through a second link, creates that file
// and stays a link; a link into a missing folder cannot be opened.
TEST_F(OutputTargetTest, DanglingLinkCreatesItsTarget) {
  ASSERT_EQ(mkdir(dir.File("tables").c_str(), 0755), 0);
  ASSERT_EQ(symlink("tables/new.tab", dir.File("out.tab").c_str()), 0);
  ASSERT_EQ(symlink("out.tab", dir.File("chain.tab").c_str()), 0);
  ASSERT_EQ(symlink("missing/new.tab", dir.File("nowhere.tab").c_str()), 0);
  const std::string table = ReferenceTable();

  ASSERT_EQ(Run({"e.pfd", "chain.tab"}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("tables/new.tab")), table);
  for (const char* link : {"out.tab", "chain.tab"}) {
    struct stat info;
    ASSERT_EQ(lstat(dir.File(link).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
  }
  EXPECT_TRUE(HiddenEntries(dir.File("tables")).empty());

  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun missing = Run({"e.pfd", "nowhere.tab"});
  EXPECT_EQ(missing.exitCode, 4);
  EXPECT_EQ(missing.out, BannerText() + kNoOutput);
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

// A rename would give the name a new file and cut it from the other links: the table is copied
// into the one file that all names share, or not at all.
TEST_F(OutputTargetTest, HardLinkedTableIsReplacedForEveryName) {
  dir.Write("out.tab", "the previous table");
  ASSERT_EQ(link(dir.File("out.tab").c_str(), dir.File("other.tab").c_str()), 0);
  const FolderContents before = SnapshotFolder(dir.path());
  EXPECT_EQ(RunWithSizeLimit({"e.pfd", "out.tab"}).exitCode, 17);
  EXPECT_EQ(SnapshotFolder(dir.path()), before) << "the old table kept, no temporary left";

  FolderContents expected = before;
  expected["out.tab"] = expected["other.tab"] = ReferenceTable();
  EXPECT_EQ(Run({"e.pfd", "out.tab"}).exitCode, 0);
  EXPECT_EQ(SnapshotFolder(dir.path()), expected);
  struct stat first;
  struct stat second;
  ASSERT_EQ(stat(dir.File("out.tab").c_str(), &first), 0);
  ASSERT_EQ(stat(dir.File("other.tab").c_str(), &second), 0);
  EXPECT_EQ(first.st_ino, second.st_ino);
  EXPECT_EQ(first.st_nlink, 2u);
}

TEST_F(OutputTargetTest, TableOfAnotherOwnerKeepsItsOwner) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can write a file that another user owns without sharing a group";
  dir.Write("out.tab", "the previous table");
  ASSERT_EQ(chown(dir.File("out.tab").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(dir.File("out.tab").c_str(), 0640), 0);
  ASSERT_EQ(Run({"e.pfd", "out.tab"}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("out.tab")), ReferenceTable());
  struct stat info;
  ASSERT_EQ(stat(dir.File("out.tab").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNobody);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(HiddenEntries(dir.path()).empty());
}

// A reader that quits after one byte: the write that follows fails (the table is larger than a
// pipe holds) and is reported, instead of SIGPIPE ending the process.
TEST_F(OutputTargetTest, PipeWhoseReaderQuitsIsAWriteFailure) {
  const std::string pipe = dir.File("pipe.tab");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  std::thread reader([&] {
    int fd = open(pipe.c_str(), O_RDONLY);
    char byte;
    if (fd >= 0 && read(fd, &byte, 1) >= 0) close(fd);
  });
  const ProgramRun run = Run({"e.pfd", "pipe.tab"});
  int release = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  if (release >= 0) close(release);
  reader.join();
  EXPECT_EQ(run.exitCode, 17);
  const int32_t rows = RowsReportedBeforeFailure(run, 204);
  EXPECT_GE(rows, 0) << run.out;
  EXPECT_LT(rows, 204);
  EXPECT_EQ(run.err, "");
}

}  // namespace
