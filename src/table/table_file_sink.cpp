#include "table/table_file_sink.h"

#include "base/early_writeback.h"

TableFileSink::TableFileSink(std::FILE* out, const TableLayout& layout, std::string tableName)
    : out_(out),
      layout_(layout),
      tableName_(std::move(tableName)),
      row_(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.cellBytes)) {}

bool TableFileSink::Begin() {
  if (!layout_.HasHeader()) return true;
  const TableLayout::Header header = layout_.HeaderBytes(tableName_);
  bool written = Write(header.data(), 4);
  written = Write(header.data() + 4, 40) && written;
  return Write(header.data() + 44, 4) && written;
}

void TableFileSink::PutCells(int32_t, int32_t firstColumn, std::span<const TableCell> cells) {
  layout_.StoreCells(row_.data(), firstColumn, cells);
}

bool TableFileSink::FinishRow(int32_t row) {
  if (!Write(row_.data(), row_.size())) return false;
  unsent_ += row_.size();
  // The last row goes out at once, so that a failure of the stream's last pieces is that row's
  // and shows before the run is reported done.
  if (row == layout_.height - 1) return std::fflush(out_) == 0;
  if (unsent_ < kWritebackBytes) return true;
  unsent_ = 0;
  return StartWriteback(out_);
}

bool TableFileSink::Write(const void* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, out_) == count;
}
