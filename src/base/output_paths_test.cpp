#include "base/output_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Whatever the target's length, the temporary's name fits the 255 bytes a folder allows, is
// hidden, and keeps as much of the target's name as fits.
TEST(TemporaryPattern, AlwaysFitsTheFolderAndNamesItsTarget) {
  TempDir dir;
  for (std::size_t length : {1u, 100u, 247u, 248u, 250u, 255u}) {
    const std::string target = dir.File(std::string(length, 't'));
    const std::string pattern = TemporaryPattern(dir.path(), target);
    const std::string name = NameOf(pattern);
    SCOPED_TRACE(length);
    EXPECT_EQ(pattern.substr(0, dir.path().size() + 1), dir.path() + "/");
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name, '.' + std::string(std::min<std::size_t>(length, 247), 't') + ".XXXXXX");
  }
  EXPECT_EQ(TemporaryPattern("/", "/out.tab"), "/.out.tab.XXXXXX");
  EXPECT_EQ(TemporaryPattern(".", "out.tab"), "./.out.tab.XXXXXX");
}

TEST(OtherTemporaryFolders, TakeTmpdirWhenSetThenTmp) {
  const char* saved = std::getenv("TMPDIR");
  const std::string kept = saved != nullptr ? saved : "";
  setenv("TMPDIR", "/scratch", 1);
  EXPECT_EQ(OtherTemporaryFolders(), (std::vector<std::string>{"/scratch", "/tmp"}));
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(OtherTemporaryFolders(), std::vector<std::string>{"/tmp"});
  if (saved != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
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
