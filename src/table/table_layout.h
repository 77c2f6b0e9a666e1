#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "table/table_cell.h"

// Table layout codes (the run parameter `format`).
enum TableFormat : int32_t {
  FORMAT_DOS = 0,
  FORMAT_LINUX_MAC = 1,
  FORMAT_WINAMP = 2,
};

// The grid and cell packing of one layout: DOS 320 x 204 16-bit cells; Linux/Mac any size with
// a 48-byte "HDKB" header and 16-bit cells up to 65535 cells (32-bit beyond); Winamp 640 x 480
// 32-bit cells with the blend value in the top byte. Every number is little-endian.
struct TableLayout {
  TableFormat format = FORMAT_DOS;
  int32_t width = 320;
  int32_t height = 204;
  int32_t cellBytes = 2;
  int32_t blend = 0;

  // The layout for `format`; the requested size counts for FORMAT_LINUX_MAC only.
  static TableLayout For(TableFormat format, int32_t tableWidth, int32_t tableHeight,
                         int32_t blend);

  bool HasHeader() const { return format == FORMAT_LINUX_MAC; }
  // The cell naming column c, row r (both within the grid, or the caller's map point),
  // before it is cut to the cell width.
  uint32_t CellValue(int64_t c, int64_t r) const;
  // Stores `value` into slot `index` of a row buffer, in this layout's cell width.
  void StoreCell(unsigned char* row, int32_t index, uint32_t value) const;
  // Stores the values of `cells` into slots first, first + 1, ... of a row buffer.
  void StoreCells(unsigned char* row, int32_t first, std::span<const TableCell> cells) const;
  // The 48 header bytes: magic "HDKB", the 40-byte name field (the name's first 40 bytes,
  // zero-filled), then width and height as 16-bit numbers.
  using Header = std::array<unsigned char, 48>;
  Header HeaderBytes(const std::string& tableName) const;
};
