/*
 * Checks the page on disk: its permissions, place and text, its replacement by a second Write, its
 * removal by Remove and by the destructor, and the error for a runtime folder that does not exist.
 */
#include "pfdtool/forwarding_page.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_dir.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  // The mask drops the file type bits. A failed stat gives 0, which matches neither expected mode.
  return stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

TEST(ForwardingPageTest, IsReadableByItsOwnerOnlyInAPrivateFolderAndGoesWithRemove) {
  TempDir runtime;
  const std::string address = "http://127.0.0.1:4000/#key=00112233445566778899aabbccddeeff";
  ForwardingPage page;
  ASSERT_EQ(page.Write(runtime.path(), address), "");
  const std::string folder = page.path().substr(0, page.path().rfind('/'));
  // rfind from position 0 tests for a prefix; the rest of the name is random.
  EXPECT_EQ(folder.rfind(runtime.File("flowtab-design-"), 0), 0u) << folder;
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(page.path()), 0600u);
  const std::string text = ReadFileBytes(page.path());
  EXPECT_NE(text.find("http-equiv=\"refresh\" content=\"0; url=" + address + "\""),
            std::string::npos)
      << text;
  // Copied because Remove clears the page's own path.
  const std::string path = page.path();
  page.Remove();
  EXPECT_EQ(page.path(), "");
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(folder));
}

TEST(ForwardingPageTest, ANewPageReplacesTheOldAndTheDestructorRemovesIt) {
  TempDir runtime;
  std::string first;
  std::string second;
  {
    // The inner block ends this object's life before the last check, so that check sees the
    // destructor's work.
    ForwardingPage page;
    ASSERT_EQ(page.Write(runtime.path(), "http://127.0.0.1:1/#key=a"), "");
    first = page.path();
    ASSERT_EQ(page.Write(runtime.path(), "http://127.0.0.1:1/#key=b"), "");
    second = page.path();
    EXPECT_FALSE(FileExists(first));
    EXPECT_TRUE(FileExists(second));
  }
  EXPECT_FALSE(FileExists(second));
}

TEST(ForwardingPageTest, AFolderThatCannotBeWrittenIsSaid) {
  ForwardingPage page;
  const std::string error = page.Write("/nonexistent/runtime", "http://127.0.0.1:1/#key=a");
  EXPECT_EQ(error.rfind("cannot make a private folder under /nonexistent/runtime", 0), 0u) << error;
  EXPECT_EQ(page.path(), "");
}

}  // namespace
