// Reading table files by their layout, with tables written byte by byte here.

#include "render/translation_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes the lowest byte first and drops whatever lies above `width` bytes: 0x0102 with width 2
// becomes 02 01.
void Put(std::vector<uint8_t>& bytes, uint32_t value, int width) {
  for (int b = 0; b < width; ++b) bytes.push_back(static_cast<uint8_t>(value >> (8 * b)));
}

// A table in which cell p names pixel (p + shift) mod cells, with `top` in the byte above
// the index for 32-bit cells.
std::vector<uint8_t> Cells(uint32_t cells, int width, uint32_t shift, uint32_t top = 0) {
  std::vector<uint8_t> bytes;
  // The modulo keeps each cell inside the grid: with 6 cells and shift 7, cell 0 names pixel 1 and
  // cell 5 names pixel 0.
  for (uint32_t p = 0; p < cells; ++p) Put(bytes, top << 24 | (p + shift) % cells, width);
  return bytes;
}

std::vector<uint8_t> LinuxTable(uint32_t w, uint32_t h, uint32_t shift) {
  // The magic, then the name field left empty.
  std::vector<uint8_t> bytes(44, 0);
  bytes[0] = 'H';
  bytes[1] = 'D';
  bytes[2] = 'K';
  bytes[3] = 'B';
  Put(bytes, w, 2);
  Put(bytes, h, 2);
  // Cells take 2 bytes up to 65535 of them and 4 bytes beyond. The 255 x 257 and 256 x 256 cases
  // below sit on either side of that limit.
  const std::vector<uint8_t> cells = Cells(w * h, w * h <= 65535 ? 2 : 4, shift);
  bytes.insert(bytes.end(), cells.begin(), cells.end());
  return bytes;
}

struct LayoutCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int32_t format;
  int32_t width;
  int32_t height;
};

TEST(TranslationTable, RecognisesEachLayoutAndReadsItsCells) {
  // A shift of 7 tells a table that was really read from an identity. The 12 in the top byte of
  // the Winamp cells must be dropped: if kept, cell 0 would be 0x0C000007, far outside the grid.
  const LayoutCase cases[] = {
      {"DOS", Cells(320 * 204, 2, 7), FORMAT_DOS, 320, 204},
      {"Winamp, blend byte dropped", Cells(640 * 480, 4, 7, 12), FORMAT_WINAMP, 640, 480},
      {"Linux 16-bit cells", LinuxTable(3, 2, 7), FORMAT_LINUX_MAC, 3, 2},
      {"Linux 16-bit up to 65535 cells", LinuxTable(255, 257, 7), FORMAT_LINUX_MAC, 255, 257},
      {"Linux 32-bit from 65536 cells", LinuxTable(256, 256, 7), FORMAT_LINUX_MAC, 256, 256},
  };
  for (const LayoutCase& c : cases) {
    TranslationTable table;
    const Status read = ReadTranslationTable(c.bytes, table);
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.message();
    EXPECT_EQ(table.format, c.format) << c.name;
    EXPECT_EQ(table.width, c.width) << c.name;
    EXPECT_EQ(table.height, c.height) << c.name;
    const auto cells = static_cast<uint32_t>(c.width * c.height);
    ASSERT_EQ(table.source.size(), cells) << c.name;
    // The first two cells, the middle one and the last show a wrong start or a wrong cell size
    // without comparing all of up to 307200 cells.
    for (uint32_t p : {0u, 1u, cells / 2, cells - 1})
      EXPECT_EQ(table.source[p], (p + 7) % cells) << c.name << " cell " << p;
  }
}

TEST(TranslationTable, RefusesAFileOneByteShortOfEachLayout) {
  const std::vector<uint8_t> whole[] = {Cells(320 * 204, 2, 0), Cells(640 * 480, 4, 0),
                                        LinuxTable(3, 2, 0), LinuxTable(256, 256, 0)};
  for (const std::vector<uint8_t>& bytes : whole) {
    // One byte less rules out the fixed sizes and the size a header promises alike.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    TranslationTable table;
    const Status read = ReadTranslationTable(cut, table);
    EXPECT_EQ(read.code(), StatusCode::kInvalid) << bytes.size();
    // The messages with and without a header differ in wording, but both give the real file size,
    // so that number is what is looked for.
    EXPECT_NE(read.message().find(std::to_string(cut.size())), std::string::npos) << read.message();
  }
}

// Why `bytes` are no table; "" when they are one.
std::string Refusal(const std::vector<uint8_t>& bytes) {
  TranslationTable table;
  return ReadTranslationTable(bytes, table).message();
}

TEST(TranslationTable, MessagesSayWhatWasExpected) {
  EXPECT_EQ(Refusal(std::vector<uint8_t>(100, 0)),
            "is 100 bytes, which is no table layout: expected 130560 bytes (DOS), 1228800 bytes "
            "(Winamp) or an "
            "\"HDKB\" header followed by width x height cells (Linux/Macintosh)");

  // The header's 48 bytes and 6 cells of 2 bytes make 60; the extra byte fits neither that nor a
  // fixed size.
  std::vector<uint8_t> linux = LinuxTable(3, 2, 0);
  linux.push_back(0);
  EXPECT_EQ(
      Refusal(linux),
      "has an \"HDKB\" header for a 3 x 2 table, which takes 60 bytes, but the file has 61 bytes");

  // Here the size does agree with the header, 48 bytes and no cells, so the refusal comes from the
  // zero width and both numbers in the message are 48.
  std::vector<uint8_t> empty = LinuxTable(0, 5, 0);
  EXPECT_EQ(
      Refusal(empty),
      "has an \"HDKB\" header for a 0 x 5 table, which takes 48 bytes, but the file has 48 bytes");
}

TEST(TranslationTable, ADosTableThatHappensToBeginWithHdkbIsStillADosTable) {
  std::vector<uint8_t> bytes = Cells(320 * 204, 2, 0);
  // The first two cells become 0x4448 and 0x424B, both still inside the 65280 pixels. Cells 22 and
  // 23 lie where a header keeps its dimensions, so it would describe a 22 x 23 table of 48 + 1012
  // = 1060 bytes, which does not match the file, and the DOS size decides.
  bytes[0] = 'H';
  bytes[1] = 'D';
  bytes[2] = 'K';
  bytes[3] = 'B';
  TranslationTable table;
  const Status read = ReadTranslationTable(bytes, table);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(table.format, FORMAT_DOS);
  EXPECT_EQ(table.source[0], 0x4448u);
}

TEST(TranslationTable, RefusesACellThatNamesAPixelOutsideTheGrid) {
  std::vector<uint8_t> bytes = LinuxTable(3, 2, 0);
  // Byte 56 is the low byte of cell 4, and 6 is the smallest index past pixels 0 to 5.
  bytes[48 + 2 * 4] = 6;  // cell 4 names pixel 6 of a 6-pixel grid
  EXPECT_EQ(Refusal(bytes), "cell 4 names pixel 6, outside the 3 x 2 grid");

  std::vector<uint8_t> winamp = Cells(640 * 480, 4, 0, 0);
  // Byte 14 holds bits 16 to 23 of cell 3, which becomes 0x050003 = 327683, past the last pixel
  // 307199.
  winamp[3 * 4 + 2] = 0x05;  // 0x05xxxx is beyond 640 x 480 even without the blend byte
  EXPECT_EQ(Refusal(winamp).rfind("cell 3 names pixel ", 0), 0u) << Refusal(winamp);
}

}  // namespace
