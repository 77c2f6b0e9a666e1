#pragma once

#include <cstdint>
#include <span>

#include "table/table_cell.h"

// Where the engine's rows go. Rows arrive in order, row 0 first; each row arrives as one or
// more runs of consecutive cells and is then finished, before the next row begins.
class TableSink {
 public:
  virtual ~TableSink() = default;

  // Called once before the first row; false when the output has already failed, and then no
  // cell is computed.
  virtual bool Begin() { return true; }
  // Cells firstColumn, firstColumn + 1, ... of `row`.
  virtual void PutCells(int32_t row, int32_t firstColumn, std::span<const TableCell> cells) = 0;
  // All of `row` has arrived. False when the row could not be written: the engine then stops.
  virtual bool FinishRow(int32_t row) = 0;
};
