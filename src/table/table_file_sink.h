#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "table/table_layout.h"
#include "table/table_sink.h"

// Packs rows into a table layout and writes them to an open stream: the header first (for
// the Linux/Mac layout, in three writes: magic, name field, size), then each row in a single
// write of W cells. A row fails when its write comes up short. After every kWritebackBytes the
// stream is flushed and the system asked to start writing the file out (StartWriteback), so
// that a large table is mostly on the disk by the time its file is synced, and after the last
// row the stream is flushed; a row whose flush fails fails too. A failure to write the stream's
// buffer thus fails a row at the latest when the buffer is next due (64 KB for a table's
// temporary), and never after the last row.
class TableFileSink : public TableSink {
 public:
  static constexpr std::size_t kWritebackBytes = std::size_t{256} << 10;

  // `out` stays the caller's; `tableName` goes into the header's name field.
  TableFileSink(std::FILE* out, const TableLayout& layout, std::string tableName);

  bool Begin() override;
  void PutCells(int32_t row, int32_t firstColumn, std::span<const TableCell> cells) override;
  bool FinishRow(int32_t row) override;

 private:
  bool Write(const void* bytes, std::size_t count);

  std::FILE* out_;
  TableLayout layout_;
  std::string tableName_;
  std::vector<unsigned char> row_;
  // Bytes written since the last writeback.
  std::size_t unsent_ = 0;
};
