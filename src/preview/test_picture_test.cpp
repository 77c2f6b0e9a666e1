// The built-in first frame.

#include "preview/test_picture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

uint8_t At(const IndexedPicture& picture, int32_t x, int32_t y) {
  return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

TEST(TestPicture, HasWhiteMarksAtTheCentreAndQuarterPointsAndAGrid) {
  // Both sides divide by 4, so the mark centres are exact: 3 * 204 / 4 = 153. The marks have
  // radius 204 / 48 = 4, plus the border.
  const IndexedPicture picture = MakeTestPicture(320, 204);
  ASSERT_EQ(picture.pixels.size(), 320u * 204u);
  EXPECT_EQ(picture.palette[kTestWhiteIndex], (Rgb{255, 255, 255}));
  for (auto [x, y] : {std::pair{160, 102}, std::pair{80, 51}, std::pair{240, 51},
                      std::pair{80, 153}, std::pair{240, 153}}) {
    EXPECT_EQ(At(picture, x, y), kTestWhiteIndex) << x << "," << y;
  }
  // Grid lines run the whole width and height.
  const int32_t step = 204 / 8;
  // The lines at 12 stay clear of the nearest marks, which with their borders span 46 .. 56 down
  // and 75 .. 85 across.
  for (int32_t x = 0; x < 320; ++x) EXPECT_EQ(At(picture, x, step / 2), kTestGridIndex) << x;
  for (int32_t y = 0; y < 204; ++y) EXPECT_EQ(At(picture, step / 2, y), kTestGridIndex) << y;
}

// Colour changes along a radius (rings) and around a circle (octants), so that any move shows.
TEST(TestPicture, ChangesBothOutwardsAndAround) {
  const IndexedPicture picture = MakeTestPicture(640, 480);
  std::set<uint8_t> outwards;
  // Rings are 30 pixels wide here and the hue moves 12 steps a ring, so samples 3 pixels apart
  // differ by about one step. Row 250 lies between the grid lines at 210 and 270.
  for (int32_t x = 330; x < 620; x += 3) outwards.insert(At(picture, x, 250));
  std::set<uint8_t> around;
  for (auto [x, y] :
       {std::pair{420, 250}, std::pair{420, 330}, std::pair{330, 330}, std::pair{250, 330}}) {
    around.insert(At(picture, x, y));
  }
  EXPECT_GE(outwards.size(), 10u);
  EXPECT_GE(around.size(), 2u);
  // At most 194 values can occur: 192 ring colours, the grid and white, as the greys between are
  // not drawn.
  const std::set<uint8_t> all(picture.pixels.begin(), picture.pixels.end());
  EXPECT_GE(all.size(), 150u) << "most of the 256 colours appear";
}

TEST(TestPicture, TinyPicturesAreWholeToo) {
  // On sides this short the minimum sizes apply, and the marks overlap and run past the edges.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 300}, std::pair{3, 2}}) {
    const IndexedPicture picture = MakeTestPicture(w, h);
    EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(w * h));
  }
}

}  // namespace
