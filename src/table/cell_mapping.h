#pragma once

#include <cstdint>

// Out-of-bounds modes (the run parameter `outOfBounds`).
enum OutOfBoundsMode : int32_t {
  OOB_WRAP = 0,
  OOB_TO_BOUNDARY = 1,
  OOB_STILL = 2,
  OOB_MAP_TO_POINT = 3,
};

// A quotient truncated toward zero to a signed 64-bit integer, of which the low 32 bits are kept
// as a signed value; NaN, infinities and quotients beyond the 64-bit range give 0.
int32_t TruncateToCell(double quotient);

// Where a cell's end point is recorded on a width x height grid. Apply takes the column c and
// row r the end point fell in, which may lie outside the grid, and the cell (i, j) it started
// from, and replaces (c, r) by the cell the table names under `mode`.
struct CellMapping {
  OutOfBoundsMode mode = OOB_WRAP;
  int32_t width = 1;
  int32_t height = 1;
  int32_t mapX = 0;
  int32_t mapY = 0;

  void Apply(int64_t& c, int64_t& r, int32_t i, int32_t j) const;
};
