/*
 * Turns a format code and a requested size into a grid and a cell width, then packs cells and the
 * header into bytes by them. TableLayout::For fixes the fields first; CellValue numbers cells row
 * by row from the grid's width, and StoreCell and StoreCells write such numbers low byte first,
 * cut to cellBytes.
 */
#include "table/table_layout.h"

#include <cstring>

#include "base/binary_writer.h"

TableLayout TableLayout::For(TableFormat format, int32_t tableWidth, int32_t tableHeight,
                             int32_t blend) {
  TableLayout layout;
  layout.format = format;
  layout.blend = blend;
  if (format == FORMAT_LINUX_MAC) {
    layout.width = tableWidth;
    layout.height = tableHeight;
    // Widened before the product: in 32 bits 65536 x 65536 could wrap to 0 and choose 2-byte
    // cells.
    int64_t cells = int64_t{tableWidth} * tableHeight;
    layout.cellBytes = cells <= 65535 ? 2 : 4;
  } else if (format == FORMAT_WINAMP) {
    layout.width = 640;
    layout.height = 480;
    layout.cellBytes = 4;
  }
  return layout;
}

namespace {

// A cell's value, little-endian in `Bytes` bytes.
template <int32_t Bytes>
void Store(unsigned char* cell, uint32_t value) {
  for (int32_t b = 0; b < Bytes; ++b) cell[b] = static_cast<unsigned char>(value >> (8 * b));
}

// The row must have room for first + cells.size() cells; nothing here checks it.
template <int32_t Bytes>
void StoreRun(const TableLayout& layout, unsigned char* row, int32_t first,
              std::span<const TableCell> cells) {
  unsigned char* cell = row + static_cast<std::size_t>(first) * Bytes;
  for (const TableCell& c : cells) {
    Store<Bytes>(cell, layout.CellValue(c.column, c.row));
    cell += Bytes;
  }
}

}  // namespace

uint32_t TableLayout::CellValue(int64_t c, int64_t r) const {
  int64_t index = c + r * width;
  // 16777216 is 2^24, above the grid's last index of 307199, so the index never carries into the
  // blend's byte.
  if (format == FORMAT_WINAMP) index = int64_t{blend} * 16777216 + index;
  return static_cast<uint32_t>(static_cast<uint64_t>(index));
}

void TableLayout::StoreCell(unsigned char* row, int32_t index, uint32_t value) const {
  unsigned char* cell = row + static_cast<std::size_t>(index) * static_cast<std::size_t>(cellBytes);
  if (cellBytes == 2) {
    Store<2>(cell, value);
  } else {
    Store<4>(cell, value);
  }
}

// One loop per cell width, so that each cell is one store.
void TableLayout::StoreCells(unsigned char* row, int32_t first,
                             std::span<const TableCell> cells) const {
  if (cellBytes == 2) {
    StoreRun<2>(*this, row, first, cells);
  } else {
    StoreRun<4>(*this, row, first, cells);
  }
}

TableLayout::Header TableLayout::HeaderBytes(const std::string& tableName) const {
  Header header = {'H', 'D', 'K', 'B'};
  // The rest of the header starts as zeros, which pads a shorter name; a name of 40 bytes or more
  // gets no terminator.
  std::memcpy(header.data() + 4, tableName.data(), tableName.size() < 40 ? tableName.size() : 40);
  header[44] = static_cast<unsigned char>(width);
  header[45] = static_cast<unsigned char>(width >> 8);
  header[46] = static_cast<unsigned char>(height);
  header[47] = static_cast<unsigned char>(height >> 8);
  return header;
}
