/*
 * Tries the read limit at its edge with streams over memory, then on a device that never ends.
 */
#include "base/whole_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/file_handle.h"

namespace {

// A stream over `content` in memory.
FileHandle StreamOver(std::string& content) {
  // The stream works on the string's own buffer, so `content` must outlive the handle and keep its
  // size.
  return FileHandle(fmemopen(content.data(), content.size(), "rb"));
}

TEST(ReadWholeStream, ReadsUpToTheLimitAndRefusesOneByteMore) {
  // 1 MiB is exactly 16 blocks of 64 KiB, so content of `limit` bytes takes one more, empty read
  // before the end is noticed.
  const std::size_t limit = std::size_t{1} << 20;
  struct Case {
    std::size_t size;
    bool whole;
  };
  for (const Case c : {Case{1, true}, Case{limit, true}, Case{limit + 1, false}}) {
    SCOPED_TRACE(c.size);
    std::string content(c.size, 'x');
    // The odd last byte shows that the end of the content arrived in its place.
    content.back() = 'y';
    FileHandle stream = StreamOver(content);
    ASSERT_TRUE(stream);
    std::string bytes = "unchanged";
    const Status read = ReadWholeStream(stream.get(), bytes, limit);
    EXPECT_EQ(read.ok(), c.whole);
    if (c.whole) {
      EXPECT_EQ(bytes, content);
    } else {
      EXPECT_EQ(read.code(), StatusCode::kCannotRead);
      EXPECT_EQ(read.message(), "larger than 1 MiB");
      EXPECT_EQ(bytes, "unchanged");
    }
  }
}

TEST(ReadWholeFile, RefusesAnEndlessDeviceAtTheLimit) {
  std::string bytes = "unchanged";
  const Status read = ReadWholeFile("/dev/zero", bytes, std::size_t{2} << 20);
  EXPECT_EQ(read.code(), StatusCode::kCannotRead);
  EXPECT_EQ(read.message(), "larger than 2 MiB");
  EXPECT_EQ(bytes, "unchanged");
}

}  // namespace
