// The colours of the table's moves.

#include "portrait/displacement_layer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "portrait/page_angles.h"

namespace {

uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

TEST(DirectionColour, HueFollowsThePageDirectionAndLevelTheBrightness) {
  const struct {
    double angle;
    double r, g, b;
  } cases[] = {
      {0.0, 1, 0, 0},             // right: red
      {-kPagePi / 2, 0.5, 1, 0},  // up (page y is down): yellow-green
      {kPagePi, 0, 1, 1},         // left: cyan
      {kPagePi / 2, 0.5, 0, 1},   // down: violet
      {-kPagePi / 3, 1, 1, 0},    // up and right: yellow
  };
  for (const auto& c : cases) {
    const DirectionColour colour = ColourOfDirection(c.angle, 1.0);
    EXPECT_NEAR(colour.r, c.r, 1e-9) << c.angle;
    EXPECT_NEAR(colour.g, c.g, 1e-9) << c.angle;
    EXPECT_NEAR(colour.b, c.b, 1e-9) << c.angle;
  }
  const DirectionColour dark = ColourOfDirection(1.0, 0.0);
  EXPECT_EQ(dark.r + dark.g + dark.b, 0.0);
  const DirectionColour half = ColourOfDirection(0.0, 0.5);
  EXPECT_EQ(half.r, 0.5);
}

// A 4 x 1 grid over 8 x 2 units: a cell that moves one column right, one that stays, one that
// left the grid, one that ended on NaN.
TEST(DisplacementPicture, ColoursMovesAndGreysCellsThatLeftOrEndedOnNaN) {
  CellEndGrid grid{
      4,
      1,
      {{-1, 0, CELL_INSIDE}, {1, 0, CELL_INSIDE}, {0, 0, CELL_LEFT_GRID}, {0, 0, CELL_NOT_FINITE}}};
  grid.cells[0].column = 0;  // cell 0 stays
  grid.cells[1].column =
      0;  // cell 1 takes cell 0's colour: a move of one cell (2 units) to the right
  double longest = -1.0;
  CairoSurface picture = DisplacementPicture(grid, Rect{0, 0, 8, 2}, longest);
  ASSERT_EQ(cairo_image_surface_get_width(picture.get()), 4);
  EXPECT_EQ(longest, 2.0);
  EXPECT_EQ(PixelAt(picture.get(), 0, 0), 0x000000u) << "no move is black";
  EXPECT_EQ(PixelAt(picture.get(), 1, 0), 0xFF0000u) << "the longest move to the right is full red";
  EXPECT_EQ(PixelAt(picture.get(), 2, 0), 0x808080u);
  EXPECT_EQ(PixelAt(picture.get(), 3, 0), 0x808080u);
}

// Full brightness comes at the 95th percentile, so one far move does not darken the rest.
TEST(DisplacementPicture, OneFarMoveDoesNotDarkenTheRest) {
  CellEndGrid grid{40, 1, {}};
  for (int32_t i = 0; i < 40; ++i) grid.cells.push_back({i > 0 ? i - 1 : 0, 0, CELL_INSIDE});
  grid.cells[39].column = 0;  // 39 cells to the right
  double longest = 0.0;
  CairoSurface picture = DisplacementPicture(grid, Rect{0, 0, 40, 1}, longest);
  EXPECT_EQ(longest, 1.0);
  EXPECT_EQ(PixelAt(picture.get(), 5, 0), 0xFF0000u);
  EXPECT_EQ(PixelAt(picture.get(), 39, 0), 0xFF0000u);
}

}  // namespace
