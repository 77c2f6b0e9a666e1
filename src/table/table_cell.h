#pragma once

#include <cstdint>

// Where a cell's end point lies: inside the grid, outside it, or nowhere (a coordinate's
// quotient was NaN or infinite, for instance after a singular point).
enum CellStatus : uint8_t {
  CELL_INSIDE = 0,
  CELL_LEFT_GRID = 1,
  CELL_NOT_FINITE = 2,
};

// One computed cell: the (column, row) it names once the out-of-bounds mode has been applied,
// and where its end point lay before that.
struct TableCell {
  int32_t column = 0;
  int32_t row = 0;
  CellStatus status = CELL_INSIDE;
};
