/*
 * Tabulates the cell corners once in the constructor; Locate goes the other way, from an end point
 * through quotients and truncation to the mapped cell and its status.
 */
#include "table/cell_grid.h"

#include <cmath>

CellGrid::CellGrid(const Rect& domain, const CellMapping& mapping)
    : domain_(domain),
      mapping_(mapping),
      dx_((domain.maxX - domain.minX) / mapping.width),
      dy_((domain.maxY - domain.minY) / mapping.height),
      startX_(static_cast<std::size_t>(mapping.width)),
      startY_(static_cast<std::size_t>(mapping.height)) {
  double x = domain.minX;
  for (double& start : startX_) {
    start = x;
    x = x + dx_;
  }
  double y = domain.maxY;
  for (double& start : startY_) {
    start = y;
    y = y - dy_;
  }
}

TableCell CellGrid::Locate(double x, double y, int32_t i, int32_t j) const {
  double column, row;
  Quotients(x, y, column, row);
  int64_t c = TruncateToCell(column);
  int64_t r = TruncateToCell(row);
  mapping_.Apply(c, r, i, j);
  // Truncation toward zero keeps a quotient in (-1, size) inside the grid.
  bool inside = false;
  // Tests the quotients, not c and r, which the mapping may have changed by now.
  Inside(column, row, inside);
  CellStatus status = inside ? CELL_INSIDE : CELL_LEFT_GRID;
  // Comes last to override the test above: NaN and infinity fail its comparisons and would
  // otherwise count as having left the grid.
  if (!std::isfinite(column) || !std::isfinite(row)) status = CELL_NOT_FINITE;
  return TableCell{static_cast<int32_t>(c), static_cast<int32_t>(r), status};
}
