/*
 * Turns a grid of per-cell end points into an RGB24 picture, one pixel per cell up to a size
 * limit. A first pass over the whole grid measures the moves of cells that stayed inside and takes
 * a high percentile as the length for full brightness. A second pass maps each pixel back to a
 * cell, turns its move into a hue and a brightness relative to that length, and packs the colour.
 */
#include "portrait/displacement_layer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/vec2.h"
#include "portrait/page_angles.h"

namespace {

constexpr int32_t kMaxSide = 4096;

// The move of cell (i, j)'s colour in one frame, from the cell it names to itself, as it
// shows on the page (columns to the right, rows down), in plane units.
Vec2 Move(const TableCell& end, int32_t i, int32_t j, double cellWidth, double cellHeight) {
  return {(i - end.column) * cellWidth, (j - end.row) * cellHeight};
}

uint32_t Pack(double r, double g, double b) {
  auto channel = [](double v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The 95th percentile of the moves: singular cells with very long moves would otherwise
// leave everything else dark.
double FullBrightness(std::vector<double>& lengths) {
  if (lengths.empty()) return 0.0;
  // The index is rounded up: up to 20 lengths give the maximum, while 40 give (39 * 95 + 99) / 100
  // = 38, the second longest, so a single outlier is passed over.
  auto at = lengths.begin() + static_cast<std::ptrdiff_t>(((lengths.size() - 1) * 95 + 99) / 100);
  std::nth_element(lengths.begin(), at, lengths.end());
  return *at;
}

}  // namespace

DirectionColour ColourOfDirection(double pageAngle, double level) {
  // Page y points down, so the page angle is negated to turn counter-clockwise on the page.
  double hue = std::fmod(-pageAngle / kPageTwoPi * 6.0, 6.0);
  // fmod keeps the sign of its dividend, so downward angles arrive negative: pi/2 gives -1.5,
  // shifted to 4.5, which is case 4 with f = 0.5.
  if (hue < 0) hue += 6.0;
  const double f = hue - std::floor(hue);
  const double v = std::clamp(level, 0.0, 1.0);
  switch (static_cast<int>(hue)) {
    case 0:
      return {v, v * f, 0};
    case 1:
      return {v * (1 - f), v, 0};
    case 2:
      return {0, v, v * f};
    case 3:
      return {0, v * (1 - f), v};
    case 4:
      return {v * f, 0, v};
    default:
      return {v, 0, v * (1 - f)};
  }
}

CairoSurface DisplacementPicture(const CellEndGrid& grid, const Rect& domain, double& longest) {
  const double dx = std::fabs((domain.maxX - domain.minX) / grid.width);
  const double dy = std::fabs((domain.maxY - domain.minY) / grid.height);
  const int32_t width = std::min(grid.width, kMaxSide);
  const int32_t height = std::min(grid.height, kMaxSide);
  auto cellAt = [&](int32_t x, int32_t y) {
    // The product is taken in 64 bits because it can pass the int32 range on a very wide grid.
    // With 8192 columns thinned to 4096, pixel 1 reads column 2; without thinning, x maps to
    // itself.
    const int32_t i = static_cast<int32_t>(int64_t{x} * grid.width / width);
    const int32_t j = static_cast<int32_t>(int64_t{y} * grid.height / height);
    return std::pair{i, j};
  };
  auto end = [&](int32_t i, int32_t j) -> const TableCell& {
    return grid.cells[static_cast<std::size_t>(j) * static_cast<std::size_t>(grid.width) +
                      static_cast<std::size_t>(i)];
  };
  std::vector<double> lengths;
  for (int32_t j = 0; j < grid.height; ++j) {
    for (int32_t i = 0; i < grid.width; ++i) {
      if (end(i, j).status == CELL_INSIDE) lengths.push_back(Length(Move(end(i, j), i, j, dx, dy)));
    }
  }
  longest = FullBrightness(lengths);
  CairoSurface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) return picture;
  const int32_t stride = cairo_image_surface_get_stride(picture.get());
  unsigned char* data = cairo_image_surface_get_data(picture.get());
  const uint32_t grey = Pack(kLeftGridGrey, kLeftGridGrey, kLeftGridGrey);
  for (int32_t y = 0; y < height; ++y) {
    // The stride counts bytes, so it is applied before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < width; ++x) {
      const auto [i, j] = cellAt(x, y);
      const TableCell& cell = end(i, j);
      if (cell.status != CELL_INSIDE) {
        row[x] = grey;
        continue;
      }
      const Vec2 move = Move(cell, i, j, dx, dy);
      const double length = Length(move);
      // Moves beyond the percentile give a level above 1, which ColourOfDirection clamps. When the
      // percentile is 0, dividing by it is avoided.
      const DirectionColour c =
          ColourOfDirection(std::atan2(move.y, move.x), longest > 0  ? length / longest
                                                        : length > 0 ? 1.0
                                                                     : 0.0);
      row[x] = Pack(c.r, c.g, c.b);
    }
  }
  // Cairo has to be told that the pixels were written directly, not through its drawing calls.
  cairo_surface_mark_dirty(picture.get());
  return picture;
}
