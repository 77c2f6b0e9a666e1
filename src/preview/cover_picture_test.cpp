// Frame 0 from a PNG picture: scaled to cover the frame, cut to it, reduced once.

#include "preview/cover_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_pixels.h"
#include "support/temp_dir.h"

namespace {

uint32_t Pack(const Rgb& c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

// Compares colours through the palette, because the index a colour gets depends on which other
// colours are in the picture.
uint32_t ColourAt(const IndexedPicture& picture, int32_t x, int32_t y) {
  return Pack(picture.palette[picture.pixels[static_cast<std::size_t>(y * picture.width + x)]]);
}

TEST(CoverPicture, APictureOfTheFrameSizeIsTakenPixelForPixel) {
  TempDir dir;
  std::vector<uint32_t> rgb;
  // Gives 60 distinct colours, the largest 59 * 0x030507, still below 2^24. Being fewer than 256
  // they survive the reduction exactly, so a difference could not be blamed on the palette.
  for (uint32_t p = 0; p < 12 * 5; ++p) rgb.push_back(p * 0x030507u);
  ASSERT_TRUE(WritePngPixels(dir.File("p.png"), 12, 5, rgb));
  IndexedPicture picture;
  const Status loaded = LoadCoverPicture(dir.File("p.png"), 12, 5, picture);
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 12; ++x)
      EXPECT_EQ(ColourAt(picture, x, y), rgb[static_cast<std::size_t>(y * 12 + x)]);
  }
}

// Twice as wide as the frame and as tall: the middle half is kept, the outer quarters are cut.
TEST(CoverPicture, AWiderPictureIsCentredAndCut) {
  TempDir dir;
  std::vector<uint32_t> rgb;
  for (int y = 0; y < 4; ++y) {
    // Four stripes of four columns. The scale is max(8 / 16, 4 / 4) = 1 and the offset -4, so
    // frame columns 0 to 7 show picture columns 4 to 11: green, then blue.
    for (int x = 0; x < 16; ++x)
      rgb.push_back(x < 4 ? 0xFF0000u : x < 8 ? 0x00FF00u : x < 12 ? 0x0000FFu : 0xFFFFFFu);
  }
  ASSERT_TRUE(WritePngPixels(dir.File("wide.png"), 16, 4, rgb));
  IndexedPicture picture;
  const Status loaded = LoadCoverPicture(dir.File("wide.png"), 8, 4, picture);
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(ColourAt(picture, x, y), x < 4 ? 0x00FF00u : 0x0000FFu) << x << "," << y;
  }
}

// A small picture is enlarged until it covers the frame: a 2 x 1 picture over a 6 x 6 frame.
TEST(CoverPicture, ASmallPictureIsEnlargedToCover) {
  TempDir dir;
  // The scale is max(6 / 2, 6 / 1) = 6, making the picture 12 x 6 with an offset of -3. The frame
  // therefore shows the right half of the red pixel and the left half of the blue one.
  ASSERT_TRUE(WritePngPixels(dir.File("small.png"), 2, 1, {0xFF0000u, 0x0000FFu}));
  IndexedPicture picture;
  const Status loaded = LoadCoverPicture(dir.File("small.png"), 6, 6, picture);
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_EQ(picture.width, 6);
  EXPECT_EQ(picture.height, 6);
  // Filtering blends neighbours a little; the corners stay their own pixel's colour, full height.
  for (int32_t y : {0, 5}) {
    // Only a lower bound on the main channel is checked, which leaves room for the filter's
    // blending. Rows 0 and 5 would fall short if the border faded into black.
    EXPECT_GE(ColourAt(picture, 0, y) >> 16 & 0xFF, 200u)
        << "the left edge is the red pixel, row " << y;
    EXPECT_GE(ColourAt(picture, 5, y) & 0xFF, 200u)
        << "the right edge is the blue pixel, row " << y;
  }
}

TEST(CoverPicture, RefusesWhatIsNoReadablePng) {
  TempDir dir;
  dir.Write("text.png", "not a picture at all");
  ASSERT_TRUE(WritePngPixels(dir.File("whole.png"), 4, 4, std::vector<uint32_t>(16, 0x123456u)));
  const std::string whole = ReadFileBytes(dir.File("whole.png"));
  // Half of a real PNG keeps its opening signature, so the file is recognised as a PNG and fails
  // only in decoding, unlike the text and empty files.
  dir.Write("cut.png", whole.substr(0, whole.size() / 2));
  dir.Write("empty.png", "");
  // Each message is the expected beginning of the reason. The one for cut.png ends after the
  // colon, leaving the decoder's own wording open.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {dir.File("missing.png"),
       "cannot open picture '" + dir.File("missing.png") + "': No such file or directory"},
      {dir.File("text.png"), '\'' + dir.File("text.png") + "' is not a PNG picture"},
      {dir.File("empty.png"), '\'' + dir.File("empty.png") + "' is not a PNG picture"},
      {dir.path(), "cannot read picture '" + dir.path() + "': Is a directory"},
      {dir.File("cut.png"), "cannot decode PNG picture '" + dir.File("cut.png") + "': "},
  };
  // The directory case fails on reading, not on opening, and so has a different message from the
  // missing file.
  for (const auto& c : cases) {
    IndexedPicture picture;
    const Status loaded = LoadCoverPicture(c.path, 4, 4, picture);
    EXPECT_FALSE(loaded.ok()) << c.path;
    // Cutting the actual message to the expected length compares beginnings only; a shorter
    // message stays whole and fails the comparison.
    EXPECT_EQ(loaded.message().substr(0, c.message.size()), c.message);
  }
}

}  // namespace
