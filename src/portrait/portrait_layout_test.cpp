// Where the plane lands on the page.

#include "portrait/portrait_layout.h"

#include <gtest/gtest.h>

namespace {

// The rectangle is 400 by 200, so a frame 800 wide is 400 high and both axes have 2 page units per
// plane unit. Upwards in the plane is -1 in page y.
TEST(PortraitLayout, MapsTheRectangleOntoTheFrameWithYUp) {
  const PortraitLayout layout = PortraitLayout::For(Rect{-100.0, 20.0, 300.0, 220.0}, 800, 60.0);
  EXPECT_EQ(layout.frameWidth, 800.0);
  EXPECT_EQ(layout.frameHeight, 400.0);
  EXPECT_EQ(layout.pageWidth, 800.0 + 2 * PortraitLayout::kMargin);
  EXPECT_EQ(layout.pageHeight, layout.LegendTop() + 60.0 + PortraitLayout::kMargin);
  const Vec2 topLeft = layout.ToPage({-100.0, 220.0});
  const Vec2 bottomRight = layout.ToPage({300.0, 20.0});
  EXPECT_EQ(topLeft.x, layout.frameLeft);
  EXPECT_EQ(topLeft.y, layout.frameTop);
  EXPECT_EQ(bottomRight.x, layout.frameLeft + 800.0);
  EXPECT_EQ(bottomRight.y, layout.frameTop + 400.0);
  EXPECT_EQ(layout.PageScale(), 2.0);
  const Vec2 up = layout.PageDirection({0.0, 5.0});
  EXPECT_EQ(up.x, 0.0);
  EXPECT_EQ(up.y, -1.0);
  const Vec2 none = layout.PageDirection({0.0, 0.0});
  EXPECT_EQ(none.x, 0.0);
  EXPECT_EQ(none.y, 0.0);
}

// The aspects 0.01 and 100 are clamped to 0.25 and 4, which gives 400 * 0.25 = 100 and 400 * 4 =
// 1600.
TEST(PortraitLayout, StretchesRectanglesMoreThanFourTimesWiderOrTaller) {
  EXPECT_EQ(PortraitLayout::For(Rect{0, 0, 1000, 10}, 400, 0).frameHeight, 100.0);
  EXPECT_EQ(PortraitLayout::For(Rect{0, 0, 10, 1000}, 400, 0).frameHeight, 1600.0);
}

// A rectangle stored the wrong way round shows the table as compiled: column 0 at minX.
TEST(PortraitLayout, AnInvertedRectangleIsMirrored) {
  // The x extent is 0 - 640 = -640, so x = 640 lands on the left edge and a step towards larger x
  // points left on the page.
  const PortraitLayout layout = PortraitLayout::For(Rect{640, 0, 0, 480}, 640, 0);
  EXPECT_EQ(layout.ToPage({640, 480}).x, layout.frameLeft);
  EXPECT_EQ(layout.PageDirection({1.0, 0.0}).x, -1.0);
}

}  // namespace
