// Writing into memory: every byte written arrives, and a write that reports failure fails
// the whole.

#include "base/memory_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WriteToMemory, HoldsEveryByteWrittenZerosIncluded) {
  const std::string text("a\0b\xff", 4);
  std::string bytes = "old";
  EXPECT_TRUE(WriteToMemory(
      [&text](std::FILE* out) { return std::fwrite(text.data(), 1, text.size(), out) == 4; },
      bytes));
  EXPECT_EQ(bytes, text);
}

TEST(WriteToMemory, FailsWhenTheWriterReportsAShortWrite) {
  std::string bytes;
  EXPECT_FALSE(WriteToMemory(
      [](std::FILE* out) {
        std::fputs("part", out);
        return false;
      },
      bytes));
  EXPECT_EQ(bytes, "part") << "what arrived is left for the caller to see";
}

}  // namespace
