// Reducing pictures to 256 colours.

#include "preview/colour_reduction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Back to the 0xRRGGBB form of the input, so that palette entries compare directly with source
// pixels.
uint32_t Pack(const Rgb& c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

TEST(ColourReduction, APictureOfAtMost256ColoursKeepsThemExactly) {
  std::vector<uint32_t> rgb;
  // The multiplier is odd, so multiplying modulo 2^24 maps different i to different colours:
  // exactly 256 of them, the most that are kept unchanged.
  for (uint32_t i = 0; i < 256; ++i) rgb.push_back((i * 2654435761u) & 0xFFFFFFu);
  for (uint32_t i = 0; i < 256; ++i) rgb.push_back(rgb[i]);  // every colour twice
  IndexedPicture picture = ReduceColours(rgb, 32, 16);
  ASSERT_EQ(picture.pixels.size(), rgb.size());
  for (std::size_t p = 0; p < rgb.size(); ++p)
    EXPECT_EQ(Pack(picture.palette[picture.pixels[p]]), rgb[p]) << p;
  // All 256 entries are in use here, so strict ascent must hold to the end of the palette.
  for (std::size_t i = 1; i < 256; ++i)
    EXPECT_LT(Pack(picture.palette[i - 1]), Pack(picture.palette[i]));
}

TEST(ColourReduction, TwoColoursLeaveTheRestOfThePaletteBlack) {
  IndexedPicture picture = ReduceColours({0xFF0000, 0x00FF00, 0xFF0000}, 3, 1);
  // Indexes follow colour value, not first appearance: green is the smaller number and gets 0,
  // although red comes first.
  EXPECT_EQ(picture.pixels, (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(Pack(picture.palette[0]), 0x00FF00u);
  EXPECT_EQ(Pack(picture.palette[1]), 0xFF0000u);
  for (std::size_t i = 2; i < 256; ++i) EXPECT_EQ(Pack(picture.palette[i]), 0u);
}

// A smooth picture of 65536 colours: every entry serves, and no pixel strays far.
TEST(ColourReduction, ManyColoursShareTheWholePaletteWithSmallErrors) {
  std::vector<uint32_t> rgb;
  for (uint32_t y = 0; y < 256; ++y) {
    // Red and green alone make each pixel's colour unique, and they touch 32 * 32 = 1024 bins,
    // more than enough to split into 256 boxes.
    for (uint32_t x = 0; x < 256; ++x) rgb.push_back(x << 16 | y << 8 | ((x + y) / 2));
  }
  IndexedPicture picture = ReduceColours(rgb, 256, 256);
  std::set<uint8_t> used(picture.pixels.begin(), picture.pixels.end());
  EXPECT_EQ(used.size(), 256u);
  int worst = 0;
  for (std::size_t p = 0; p < rgb.size(); ++p) {
    const Rgb& c = picture.palette[picture.pixels[p]];
    // The error is the sum of the three channel differences, so 48 allows an average of 16 per
    // channel.
    const int error = std::abs(c.r - static_cast<int>(rgb[p] >> 16)) +
                      std::abs(c.g - static_cast<int>(rgb[p] >> 8 & 0xFF)) +
                      std::abs(c.b - static_cast<int>(rgb[p] & 0xFF));
    worst = std::max(worst, error);
  }
  EXPECT_LE(worst, 48) << "16 levels a channel would be enough for a 256 x 256 gradient";
}

}  // namespace
