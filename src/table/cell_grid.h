#pragma once

#include <cstdint>
#include <vector>

#include "base/rect.h"
#include "table/cell_mapping.h"
#include "table/table_cell.h"

// The W x H grid over a rectangle: where each cell starts and which cell an end point names.
// Cell (i, j) starts at its corner with the smallest x and the largest y; the corners are
// reached by repeated addition of dx along a row and subtraction of dy down the rows, exactly
// as a walk over the grid would reach them, so rounding accumulates the same way.
class CellGrid {
 public:
  CellGrid(const Rect& domain, const CellMapping& mapping);

  int32_t width() const { return mapping_.width; }
  int32_t height() const { return mapping_.height; }
  int64_t cellCount() const { return int64_t{mapping_.width} * mapping_.height; }
  double StartX(int32_t column) const { return startX_[static_cast<std::size_t>(column)]; }
  double StartY(int32_t row) const { return startY_[static_cast<std::size_t>(row)]; }

  // The cell that an end point (x, y) of cell (i, j) names after the out-of-bounds mode, with
  // the end point's status: not finite when a quotient is NaN or infinite, inside when both
  // quotients truncate into the grid, else left.
  TableCell Locate(double x, double y, int32_t i, int32_t j) const;

 private:
  Rect domain_;
  CellMapping mapping_;
  double dx_;
  double dy_;
  std::vector<double> startX_;
  std::vector<double> startY_;
};
