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
  // The corners' x of a row, column 0 first.
  const double* StartXs() const { return startX_.data(); }

  // column, row := where an end point (x, y) lies in cell units, before truncation. T is a
  // double or a vector of doubles (lane by lane the same operations); always inlined, so that
  // each vector path compiles it for its own instruction set.
  template <class T>
  [[gnu::always_inline]] inline void Quotients(const T& x, const T& y, T& column, T& row) const {
    column = (x - domain_.minX) / dx_;
    row = (domain_.maxY - y) / dy_;
  }
  // inside := whether quotients truncate into the grid (nonzero, lane by lane for vectors);
  // then the cell is the truncated quotients in every out-of-bounds mode.
  template <class T, class Mask>
  [[gnu::always_inline]] inline void Inside(const T& column, const T& row, Mask& inside) const {
    const double width = mapping_.width;
    const double height = mapping_.height;
    inside = (column > -1.0) & (column < width) & (row > -1.0) & (row < height);
  }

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
