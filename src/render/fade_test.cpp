// The fade on small pictures, worked by hand.

#include "render/fade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(Fade, ADecayOfOneTakesOneOffAUniformPictureAndStopsAtZero) {
  for (auto [value, decay, expected] :
       {std::tuple{7, 1, 6}, std::tuple{1, 1, 0}, std::tuple{0, 1, 0}, std::tuple{255, 64, 191},
        std::tuple{30, 64, 0}, std::tuple{9, 0, 9}}) {
    EXPECT_EQ(Decayed(value, decay), expected) << value << " less " << decay;
  }
  // Blurring a uniform picture changes nothing but the decay, at the edges as well.
  const std::vector<uint8_t> uniform(12, 40);
  std::vector<uint8_t> out(12);
  BlurPicture(uniform.data(), out.data(), 4, 3, 1);
  EXPECT_EQ(out, std::vector<uint8_t>(12, 39));
}

TEST(Fade, TheBlurSpreadsALitPixelFourEighthsToItselfAndAnEighthToEachNeighbour) {
  std::vector<uint8_t> picture(25, 0);
  picture[12] = 255;  // the middle of 5 x 5
  std::vector<uint8_t> out(25);
  BlurPicture(picture.data(), out.data(), 5, 5, 0);
  const std::vector<uint8_t> expected = {0, 0,  0,   0,  0,  //
                                         0, 0,  31,  0,  0,  // 255 / 8
                                         0, 31, 127, 31, 0,  // 4 * 255 / 8
                                         0, 0,  31,  0,  0,  //
                                         0, 0,  0,   0,  0};
  EXPECT_EQ(out, expected);
  BlurPicture(picture.data(), out.data(), 5, 5, 2);
  EXPECT_EQ(out[12], 125);
  EXPECT_EQ(out[7], 29);
}

TEST(Fade, AtTheEdgeAMissingNeighbourCountsAsThePixelItself) {
  // 3 x 1: the left pixel's missing left and its missing up and down are itself.
  const std::vector<uint8_t> row = {80, 0, 0};
  std::vector<uint8_t> out(3);
  BlurPicture(row.data(), out.data(), 3, 1, 0);
  // left: (4*80 + 80 up + 80 down + 80 left + 0 right) / 8 = 70; middle: 80 / 8 = 10.
  EXPECT_EQ(out, (std::vector<uint8_t>{70, 10, 0}));
}

}  // namespace
