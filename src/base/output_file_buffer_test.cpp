// OutputFile's temporary goes to the disk in pieces of kTemporaryBufferBytes: nothing reaches
// the file until a whole piece is there, and the committed file holds every byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "base/output_file.h"
#include "support/temp_dir.h"

namespace {

// The size of the file behind `stream` as the system sees it (what has been written to it).
off_t SizeOnFile(std::FILE* stream) {
  struct stat info;
  EXPECT_EQ(fstat(fileno(stream), &info), 0);
  return info.st_size;
}

TEST(OutputFileBufferTest, TemporaryIsWrittenInWholePieces) {
  constexpr std::size_t kPiece = OutputFile::kTemporaryBufferBytes;
  for (const bool existing : {false, true}) {
    TempDir dir;
    if (existing) dir.Write("t.tab", "old table");
    OutputFile output("");
    ASSERT_TRUE(output.Open(dir.File("t.tab")));
    const std::string almost(kPiece - 1, 'a');
    ASSERT_EQ(std::fwrite(almost.data(), 1, almost.size(), output.stream()), almost.size());
    EXPECT_EQ(SizeOnFile(output.stream()), 0) << "a piece short of full: nothing written yet";
    ASSERT_EQ(std::fwrite("bc", 1, 2, output.stream()), 2u);
    EXPECT_EQ(SizeOnFile(output.stream()), static_cast<off_t>(kPiece)) << "one whole piece";
    ASSERT_TRUE(output.Commit());
    EXPECT_EQ(ReadFileBytes(dir.File("t.tab")), almost + "bc");
  }
}

}  // namespace
