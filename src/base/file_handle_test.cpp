// The owned stdio stream: one owner at a time, closed exactly once, and a close that reports
// output which never reached the file.

#include "base/file_handle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "support/temp_dir.h"

namespace {

TEST(FileHandle, AMovedStreamHasOneOwnerAndIsWrittenOutWhenItGoes) {
  TempDir dir;
  const std::string path = dir.File("out.txt");
  FileHandle first = FileHandle::Open(path, "wb");
  ASSERT_TRUE(first);
  std::fputs("kept", first.get());
  FileHandle second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_FALSE(first.Close()) << "a moved-from handle owns nothing to close";
  ASSERT_TRUE(second);
  {
    FileHandle third = FileHandle::Open(dir.File("other.txt"), "wb");
    third = std::move(second);  // closes other.txt, takes out.txt
    EXPECT_FALSE(second);
  }
  EXPECT_EQ(ReadFileBytes(path), "kept");
}

TEST(FileHandle, OpeningAMissingFileLeavesAnEmptyHandle) {
  TempDir dir;
  const FileHandle missing = FileHandle::Open(dir.File("none/here"), "rb");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.get(), nullptr);
}

TEST(FileHandle, OpenForReadingTellsAMissingFileFromAFolder) {
  TempDir dir;
  FileHandle file;
  const Status missing = OpenForReading(dir.File("none"), file);
  EXPECT_EQ(missing.code(), StatusCode::kCannotOpen);
  EXPECT_EQ(missing.message(), "No such file or directory");
  const Status folder = OpenForReading(dir.path(), file);
  EXPECT_EQ(folder.code(), StatusCode::kCannotRead);
  EXPECT_EQ(folder.message(), "Is a directory");
  EXPECT_TRUE(OpenForReading(dir.Write("here", "x"), file).ok());
  EXPECT_EQ(std::fgetc(file.get()), 'x');
}

TEST(FileHandle, CloseReportsOutputThatDidNotArrive) {
  FileHandle full = FileHandle::Open("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full here";
  std::fputs("lost", full.get());  // buffered: the failure shows when the buffer is flushed
  EXPECT_FALSE(full.Close());
  EXPECT_FALSE(full);
}

}  // namespace
