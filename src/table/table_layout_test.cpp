// TableLayout: grid, cell width, packing and header of the three layouts, alone and in the
// files CompileTable writes.

#include "table/table_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/compiled_table.h"
#include "support/effect_bytes.h"

namespace {

// Reads `width` bytes, at most 4, as a little-endian number. The uint8_t cast keeps a byte above
// 0x7F from being sign-extended over the higher bytes of the result.
uint32_t Le(const std::string& bytes, std::size_t offset, std::size_t width) {
  uint32_t value = 0;
  for (std::size_t b = 0; b < width; ++b) value |= uint32_t(uint8_t(bytes[offset + b])) << (8 * b);
  return value;
}

// tableWidth and tableHeight are what is asked for; the last three are what TableLayout::For must
// make of them.
struct GridCase {
  TableFormat format;
  int32_t tableWidth, tableHeight;
  int32_t width, height, cellBytes;
};

// The 7 x 9 request must leave the two fixed grids as they are, while the Linux/Mac rows step
// across the 65535-cell limit from both sides.
TEST(TableLayoutTest, GridAndCellWidth) {
  const GridCase cases[] = {
      {FORMAT_DOS, 7, 9, 320, 204, 2},
      {FORMAT_WINAMP, 7, 9, 640, 480, 4},
      {FORMAT_LINUX_MAC, 1, 1, 1, 1, 2},
      {FORMAT_LINUX_MAC, 255, 257, 255, 257, 2},  // 65535 cells
      {FORMAT_LINUX_MAC, 256, 256, 256, 256, 4},  // 65536 cells
      {FORMAT_LINUX_MAC, 65535, 1, 65535, 1, 2},
      {FORMAT_LINUX_MAC, 65535, 2, 65535, 2, 4},
      {FORMAT_LINUX_MAC, 65535, 65535, 65535, 65535, 4},  // the product does not fit 32 bits
      {FORMAT_LINUX_MAC, 65536, 65536, 65536, 65536, 4},  // nor here, where it wraps to 0
  };
  for (const GridCase& c : cases) {
    const TableLayout layout = TableLayout::For(c.format, c.tableWidth, c.tableHeight, 12);
    EXPECT_EQ(layout.width, c.width) << c.format << " " << c.tableWidth << "x" << c.tableHeight;
    EXPECT_EQ(layout.height, c.height) << c.format << " " << c.tableWidth << "x" << c.tableHeight;
    EXPECT_EQ(layout.cellBytes, c.cellBytes)
        << c.format << " " << c.tableWidth << "x" << c.tableHeight;
    EXPECT_EQ(layout.HasHeader(), c.format == FORMAT_LINUX_MAC);
  }
}

// For DOS, column 5 of row 2 is 5 + 2 x 320 = 645, or 0x0285, stored as 85 02. The blend is
// nonzero in the DOS and Linux/Mac cases too, to show that it changes only Winamp cells.
TEST(TableLayoutTest, CellValuesAndTheirStoredBytes) {
  const struct {
    TableFormat format;
    int32_t tableWidth, tableHeight, blend;
    int64_t c, r;
    uint32_t value;
    std::vector<uint8_t> stored;
  } cases[] = {
      {FORMAT_DOS, 0, 0, 12, 5, 2, 645, {0x85, 0x02}},
      {FORMAT_DOS, 0, 0, 12, 319, 203, 65279, {0xFF, 0xFE}},
      {FORMAT_WINAMP, 0, 0, 12, 639, 479, 0x0C04AFFF, {0xFF, 0xAF, 0x04, 0x0C}},
      {FORMAT_WINAMP, 0, 0, 0, 1, 1, 641, {0x81, 0x02, 0x00, 0x00}},
      {FORMAT_WINAMP, 0, 0, 127, 0, 0, 0x7F000000, {0x00, 0x00, 0x00, 0x7F}},
      {FORMAT_LINUX_MAC, 10, 5, 99, 3, 4, 43, {43, 0}},
      // A map point beyond a 16-bit grid: only the low 16 bits of 70000 + 3 x 10 are kept.
      {FORMAT_LINUX_MAC, 10, 5, 99, 70000, 3, 70030, {0x8E, 0x11}},
      {FORMAT_LINUX_MAC, 300, 220, 99, 299, 219, 65999, {0xCF, 0x01, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    const TableLayout layout = TableLayout::For(c.format, c.tableWidth, c.tableHeight, c.blend);
    EXPECT_EQ(layout.CellValue(c.c, c.r), c.value);
    // Three slots of filler, with the cell going into the middle one: a store at the wrong offset
    // or of the wrong width changes a 0xAA that must survive. The length of `stored` doubles as
    // the cell width.
    std::vector<uint8_t> row(3 * c.stored.size(), 0xAA);
    layout.StoreCell(row.data(), 1, layout.CellValue(c.c, c.r));
    std::vector<uint8_t> expected(row.size(), 0xAA);
    std::copy(c.stored.begin(), c.stored.end(), expected.data() + c.stored.size());
    EXPECT_EQ(row, expected) << "value " << c.value;
    // The same cell twice as a run, into slots 1 and 2.
    const TableCell cell{static_cast<int32_t>(c.c), static_cast<int32_t>(c.r), CELL_INSIDE};
    const TableCell run[] = {cell, cell};
    std::vector<uint8_t> stored(row.size(), 0xAA);
    // Unlike StoreCell, which is handed a finished value, this works out each value from the
    // cell's column and row, so both paths must agree.
    layout.StoreCells(stored.data(), 1, run);
    // Slot 1 of `expected` is already filled from the single store; adding slot 2 makes it the
    // picture of the run, with slot 0 still filler.
    std::copy(c.stored.begin(), c.stored.end(), expected.data() + 2 * c.stored.size());
    EXPECT_EQ(stored, expected) << "run of value " << c.value;
  }
}

// Whole files of the effect without elements: size, header and the first cell.
struct FileCase {
  // Also becomes the last part of the test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  TableRun run;
  std::size_t size;
  std::string nameField;  // empty for layouts without a header
};

// Fields not set here keep the defaults of TableRun.
TableRun LinuxMac(int32_t width, int32_t height, const std::string& name) {
  TableRun run;
  run.format = FORMAT_LINUX_MAC;
  run.tableWidth = width;
  run.tableHeight = height;
  run.tableName = name;
  return run;
}

// The size and name are set only to be ignored: a DOS file that followed the 17 x 3 request would
// have 102 bytes, not 320 x 204 x 2 = 130560.
TableRun Fixed(int32_t format) {
  TableRun run;
  run.format = format;
  run.tableWidth = 17;
  run.tableHeight = 3;
  run.tableName = "ignored.pfd";
  return run;
}

// Exactly as long as the name field, so it fills the field without a single zero; with a tail
// added it shows where the cut falls.
const std::string kForty = "0123456789012345678901234567890123456789";

// Linux/Mac sizes are the 48 header bytes plus cells times cell width: 3 x 2 cells of 2 bytes give
// 12. Zeros are added as std::string(n, '\0') because a plain literal would end at its first zero.
std::vector<FileCase> FileCases() {
  return {
      {"OneByOne", LinuxMac(1, 1, "e.pfd"), 50, "e.pfd" + std::string(35, '\0')},
      {"TenByteName", LinuxMac(3, 2, "effect.pfd"), 48 + 12, "effect.pfd" + std::string(30, '\0')},
      {"EmptyName", LinuxMac(2, 2, ""), 48 + 8, std::string(40, '\0')},
      {"FortyByteName", LinuxMac(2, 1, kForty), 48 + 4, kForty},
      {"LongNameCut", LinuxMac(2, 1, kForty + "tail.pfd"), 48 + 4, kForty},
      {"Cells65535", LinuxMac(255, 257, "a"), 48 + 65535 * 2, "a" + std::string(39, '\0')},
      {"Cells65536", LinuxMac(256, 256, "a"), 48 + 65536 * 4, "a" + std::string(39, '\0')},
      {"Dos", Fixed(FORMAT_DOS), 130560, ""},
      {"Winamp", Fixed(FORMAT_WINAMP), 1228800, ""},
  };
}

// GoogleTest finds this by argument-dependent lookup and shows the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class TableFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(TableFileTest, SizeAndHeader) {
  const FileCase& p = GetParam();
  const CompiledTable table = CompileEffect(EffectRecipe{}, p.run);
  // An assertion rather than an expectation: the reads below index into the header and need a file
  // long enough to hold it.
  ASSERT_EQ(table.bytes.size(), p.size);
  // Without a header the file starts with cells, so the size is all there is to compare.
  if (p.run.format != FORMAT_LINUX_MAC) return;
  EXPECT_EQ(table.bytes.substr(0, 4), "HDKB");
  EXPECT_EQ(table.bytes.substr(4, 40), p.nameField);
  EXPECT_EQ(Le(table.bytes, 44, 2), static_cast<uint32_t>(p.run.tableWidth));
  EXPECT_EQ(Le(table.bytes, 46, 2), static_cast<uint32_t>(p.run.tableHeight));
}

INSTANTIATE_TEST_SUITE_P(Layouts, TableFileTest, testing::ValuesIn(FileCases()),
                         [](const testing::TestParamInfo<FileCase>& testCase) {
                           return testCase.param.name;
                         });

// 256 x 256 cells of 2.5 x 1.875 are exact, so zero flow gives the identity, which shows the
// 32-bit cells: a 16-bit reading would go wrong from cell 65536/2 on.
TEST(TableFileTest, CellsOf65536CellGridAreFourBytes) {
  const CompiledTable table = CompileEffect(EffectRecipe{}, LinuxMac(256, 256, "a"));
  ASSERT_EQ(table.bytes.size(), 48u + 65536 * 4);
  std::size_t wrong = 0;
  // With the identity, cell k, at column k % 256 of row k / 256, holds k itself. Mismatches are
  // counted, so that a broken table gives one failure instead of up to 65536.
  for (uint32_t k = 0; k < 65536; ++k) wrong += Le(table.bytes, 48 + 4 * std::size_t{k}, 4) != k;
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
