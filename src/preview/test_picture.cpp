/*
 * Builds an indexed picture in layers: a fixed palette, then a ring colour or grid line for each
 * pixel, then five marks painted over both. The palette and the ring code share one numbering,
 * index 2 * hue + dark, so a change to one needs the same change in the other. Minimum sizes for
 * rings, grid and marks let the same steps work down to a single pixel.
 */
#include "preview/test_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kHues = 96;

// A fully saturated colour of hue step `h` (0 .. kHues - 1) at `level` (0 .. 255).
Rgb Hue(int32_t h, int32_t level) {
  // A sector spans 16 steps, in which one channel is full, one is zero and one moves. Step 20 at
  // level 255 gives sector 1, rise 24 * 255 / 96 = 63 and fall 192, so {192, 255, 0}.
  const int32_t sector = h * 6 / kHues;
  const int32_t rise = (h * 6 % kHues) * level / kHues;
  const int32_t fall = level - rise;
  const auto c = [](int32_t v) { return static_cast<uint8_t>(v); };
  switch (sector) {
    case 0:
      return {c(level), c(rise), 0};
    case 1:
      return {c(fall), c(level), 0};
    case 2:
      return {0, c(level), c(rise)};
    case 3:
      return {0, c(fall), c(level)};
    case 4:
      return {c(rise), 0, c(level)};
    default:
      return {c(level), 0, c(fall)};
  }
}

// 0 .. 191: hue h in light (2h) and dark (2h + 1); 192: the grid and the marks' borders;
// 193 .. 255: a grey ramp up to the marks' white.
Palette TestPalette() {
  Palette palette{};
  for (int32_t h = 0; h < kHues; ++h) {
    palette[static_cast<std::size_t>(2 * h)] = Hue(h, 255);
    palette[static_cast<std::size_t>(2 * h + 1)] = Hue(h, 150);
  }
  palette[kTestGridIndex] = {24, 24, 24};
  for (int32_t i = kTestGridIndex + 1; i <= kTestWhiteIndex; ++i) {
    // The ramp starts at 1 * 255 / 63 = 4 for index 193 and ends at exactly 255.
    const auto level =
        static_cast<uint8_t>((i - kTestGridIndex) * 255 / (kTestWhiteIndex - kTestGridIndex));
    palette[static_cast<std::size_t>(i)] = {level, level, level};
  }
  return palette;
}

// Which of the eight octants about the centre (dx, dy) lies in, from comparisons alone.
int32_t Octant(int64_t dx, int64_t dy) {
  const int32_t half = dy < 0 ? 4 : 0;
  // A half turn brings the lower half onto the upper one: (-3, -1) becomes (3, 1) and gives 4 + 0.
  // The centre itself falls through to 3.
  if (dy < 0) {
    dx = -dx;
    dy = -dy;
  }
  if (dx > 0) return half + (dx > dy ? 0 : 1);
  return half + (-dx < dy ? 2 : 3);
}

uint8_t RingIndex(int64_t dx, int64_t dy, int64_t ringWidth) {
  const auto radius = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
  // The hue goes round once every 8 rings, while light and dark alternate both by octant and by
  // ring. With ringWidth 24, radius 100 in octant 0 gives hue 50 in ring 4, so index 100. The
  // largest result is 191, just below the grid's index.
  const int64_t hue = radius * kHues / (ringWidth * 8) % kHues;
  const int64_t dark = (Octant(dx, dy) + radius / ringWidth) % 2;
  return static_cast<uint8_t>(2 * hue + dark);
}

// A filled square of `colour` centred on (cx, cy) in a dark border one pixel wide, clipped to
// the picture.
void Mark(IndexedPicture& picture, int32_t cx, int32_t cy, int32_t radius, uint8_t colour) {
  const int32_t outer = radius + 1;
  for (int32_t y = std::max(0, cy - outer); y <= std::min(picture.height - 1, cy + outer); ++y) {
    for (int32_t x = std::max(0, cx - outer); x <= std::min(picture.width - 1, cx + outer); ++x) {
      const bool border = std::abs(x - cx) == outer || std::abs(y - cy) == outer;
      picture.pixels[static_cast<std::size_t>(y) * static_cast<uint32_t>(picture.width) +
                     static_cast<std::size_t>(x)] = border ? kTestGridIndex : colour;
    }
  }
}

}  // namespace

IndexedPicture MakeTestPicture(int32_t width, int32_t height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.palette = TestPalette();
  picture.pixels.resize(std::size_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height));
  const int32_t shorter = std::min(width, height);
  const int64_t ringWidth = std::max(4, shorter / 16);
  // The minimum of 8 keeps the step from becoming zero on sides under 8, where the remainders
  // below would divide by zero.
  const int32_t gridStep = std::max(8, shorter / 8);
  std::size_t p = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, ++p) {
      const bool grid = x % gridStep == gridStep / 2 || y % gridStep == gridStep / 2;
      // Offsets from the centre are in half pixels, which keeps them whole when the centre lies
      // between two pixels, so the ring width is doubled to match. The row is negated to make dy
      // grow upwards.
      picture.pixels[p] =
          grid ? kTestGridIndex : RingIndex(2 * x + 1 - width, height - 2 * y - 1, 2 * ringWidth);
    }
  }
  const int32_t radius = std::max(1, shorter / 48);
  Mark(picture, width / 2, height / 2, radius, kTestWhiteIndex);
  Mark(picture, width / 4, height / 4, radius, kTestWhiteIndex);
  Mark(picture, 3 * width / 4, height / 4, radius, kTestWhiteIndex);
  Mark(picture, width / 4, 3 * height / 4, radius, kTestWhiteIndex);
  Mark(picture, 3 * width / 4, 3 * height / 4, radius, kTestWhiteIndex);
  return picture;
}
