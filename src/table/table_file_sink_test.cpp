// TableFileSink: the rows as the layout packs them, and a writeback or the last row's flush
// that fails fails its row even where the stream's buffer would have taken the bytes.

#include "table/table_file_sink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_handle.h"

namespace {

// Writes rows of a 640-cell Linux/Mac table (32-bit cells) until one fails; returns its index.
int32_t FirstFailingRow(std::FILE* out, int32_t rows) {
  const TableLayout layout = TableLayout::For(FORMAT_LINUX_MAC, 640, rows, 0);
  TableFileSink sink(out, layout, "name");
  if (!sink.Begin()) return -1;
  const std::vector<TableCell> cells(640);
  for (int32_t row = 0; row < rows; ++row) {
    sink.PutCells(row, 0, cells);
    if (!sink.FinishRow(row)) return row;
  }
  return rows;
}

TEST(TableFileSinkTest, AFailedWritebackFailsItsRow) {
  const FileHandle full = FileHandle::Open("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full here";
  // A buffer larger than the whole table: only the writeback's flush reaches the device.
  std::vector<char> buffer(4 << 20);
  std::setvbuf(full.get(), buffer.data(), _IOFBF, buffer.size());
  const int32_t rowBytes = 640 * 4;
  const auto rowsBefore = static_cast<int32_t>(TableFileSink::kWritebackBytes / rowBytes);
  EXPECT_EQ(FirstFailingRow(full.get(), 480), rowsBefore);
}

// A table smaller than one writeback, in a buffer that holds it all: the last row's flush is
// the first to reach the device, and fails that row.
TEST(TableFileSinkTest, AFailedFlushAfterTheLastRowFailsThatRow) {
  const FileHandle full = FileHandle::Open("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full here";
  std::vector<char> buffer(4 << 20);
  std::setvbuf(full.get(), buffer.data(), _IOFBF, buffer.size());
  const int32_t rows = 20;
  ASSERT_LT(std::size_t{640} * 4 * rows, TableFileSink::kWritebackBytes);
  EXPECT_EQ(FirstFailingRow(full.get(), rows), rows - 1);
}

TEST(TableFileSinkTest, RowsFollowTheHeaderWhateverTheWritebacks) {
  FileHandle file(std::tmpfile());
  ASSERT_TRUE(file);
  EXPECT_EQ(FirstFailingRow(file.get(), 480), 480);
  ASSERT_EQ(std::fflush(file.get()), 0);
  EXPECT_EQ(std::ftell(file.get()), 48 + 480 * 640 * 4);
  std::rewind(file.get());
  char magic[4];
  ASSERT_EQ(std::fread(magic, 1, 4, file.get()), 4u);
  EXPECT_EQ(std::string(magic, 4), "HDKB");
}

}  // namespace
