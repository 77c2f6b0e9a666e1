#include "base/output_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace {

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Whatever the target's length and the pid, the temporary's name fits the 255 bytes a folder
// allows, is hidden, carries the pid and keeps as much of the target's name as fits.
TEST(TemporaryPattern, AlwaysFitsTheFolderAndNamesItsTargetAndProcess) {
  TempDir dir;
  for (std::size_t length : {1u, 100u, 236u, 237u, 250u, 255u}) {
    const std::string target = dir.File(std::string(length, 't'));
    for (pid_t pid : {1, 4194304, 2147483647}) {
      const std::string pattern = TemporaryPattern(dir.path(), target, pid);
      const std::string name = NameOf(pattern);
      SCOPED_TRACE(std::to_string(length) + " " + std::to_string(pid));
      EXPECT_EQ(pattern.substr(0, dir.path().size() + 1), dir.path() + "/");
      EXPECT_LE(name.size(), 255u);
      std::string expected = ".";
      expected += std::string(std::min<std::size_t>(length, 236), 't');
      expected += '.';
      expected += std::to_string(pid);
      expected += ".XXXXXX";
      EXPECT_EQ(name, expected);
    }
  }
  EXPECT_EQ(TemporaryPattern("/", "/out.tab", 42), "/.out.tab.42.XXXXXX");
  EXPECT_EQ(TemporaryPattern(".", "out.tab", 42), "./.out.tab.42.XXXXXX");
}

// Only a name that mkstemp could have made from the target's pattern names a process: other
// targets, other shapes and the bare pattern do not.
TEST(TemporaryOwner, ReadsThePidOnlyFromTheTargetsOwnPattern) {
  TempDir dir;
  const std::string target = dir.File("t.tab");
  const std::string longTarget = dir.File(std::string(250, 'n'));
  struct Case {
    std::string target;
    std::string name;
    pid_t owner;
  };
  const Case cases[] = {
      {target, ".t.tab.1234.aB3xY9", 1234},
      {target, NameOf(TemporaryPattern(dir.path(), target, 77)).substr(0, 10) + "Qw12Er", 77},
      {longTarget, "." + std::string(236, 'n') + ".5.abcdef", 5},
      {target, ".t.tab.1234.XXXXX", -1},    // five random characters
      {target, ".t.tab.1234.ab-def", -1},   // not mkstemp's alphabet
      {target, ".t.tab..abcdef", -1},       // no pid
      {target, ".t.tab.0.abcdef", -1},      // no process 0
      {target, ".t.tab.012.abcdef", -1},    // not how a pid is written
      {target, ".t.tab.12a.abcdef", -1},    // not a number
      {target, ".u.tab.1234.abcdef", -1},   // another target
      {target, ".t.tab.abcdef", -1},        // the shape of an older temporary
      {target, "t.tab.1234.abcdef", -1},    // not hidden
      {target, ".t.tab.1234.abcdef~", -1},  // something after it
      {target, ".t.tab.99999999999.abcdef", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TemporaryOwner(dir.path(), c.target, c.name), c.owner);
  }
}

TEST(OtherTemporaryFolders, TakeTmpdirWhenSetThenTmp) {
  EXPECT_EQ(OtherTemporaryFolders("/scratch"), (std::vector<std::string>{"/scratch", "/tmp"}));
  EXPECT_EQ(OtherTemporaryFolders(""), std::vector<std::string>{"/tmp"});
}

// What main hands on: the text TMPDIR holds, as set (even empty), or empty when it is unset.
char* SetTmpdir(const char* name) {
  static char scratch[] = "/scratch";
  return std::string(name) == "TMPDIR" ? scratch : nullptr;
}
char* EmptyTmpdir(const char* name) {
  static char empty[] = "";
  return std::string(name) == "TMPDIR" ? empty : nullptr;
}
char* NoVariables(const char*) { return nullptr; }

TEST(TmpdirFrom, TakesTheTextOfTmpdirAndNothingWhenUnset) {
  EXPECT_EQ(TmpdirFrom(SetTmpdir), "/scratch");
  EXPECT_EQ(TmpdirFrom(EmptyTmpdir), "");
  EXPECT_EQ(TmpdirFrom(NoVariables), "");
}

TEST(FollowDanglingLinks, FindsTheNameAtTheEndOfTheChainOrRefusesALoop) {
  TempDir dir;
  ASSERT_EQ(symlink("second", dir.File("first").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("end").c_str(), dir.File("second").c_str()), 0);
  ASSERT_EQ(symlink("loop", dir.File("loop").c_str()), 0);
  std::string end;
  ASSERT_TRUE(FollowDanglingLinks(dir.File("first"), end));
  EXPECT_EQ(end, dir.File("end"));
  ASSERT_TRUE(FollowDanglingLinks(dir.File("absent"), end));
  EXPECT_EQ(end, dir.File("absent"));
  EXPECT_FALSE(FollowDanglingLinks(dir.File("loop"), end));
}

}  // namespace
