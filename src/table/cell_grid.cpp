#include "table/cell_grid.h"

#include <cmath>

namespace {

CellStatus StatusOf(double column, double row, int32_t width, int32_t height) {
  if (!std::isfinite(column) || !std::isfinite(row)) return CELL_NOT_FINITE;
  // Truncation toward zero keeps a quotient in (-1, size) inside the grid.
  const bool inside = column > -1.0 && column < width && row > -1.0 && row < height;
  return inside ? CELL_INSIDE : CELL_LEFT_GRID;
}

}  // namespace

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
  const double column = (x - domain_.minX) / dx_;
  const double row = (domain_.maxY - y) / dy_;
  int64_t c = TruncateToCell(column);
  int64_t r = TruncateToCell(row);
  mapping_.Apply(c, r, i, j);
  return TableCell{static_cast<int32_t>(c), static_cast<int32_t>(r),
                   StatusOf(column, row, mapping_.width, mapping_.height)};
}
