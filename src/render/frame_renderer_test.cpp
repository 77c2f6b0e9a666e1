// The renderer's four steps together on small grids.

#include "render/frame_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/palettes.h"
#include "render/sound_source.h"
#include "render/translation_table.h"
#include "render/wave_feed.h"

namespace {

// Entry p names pixel p, so moving a picture through this table leaves it as it was, and whatever
// else a test turns on shows up alone.
TranslationTable Identity(int32_t width, int32_t height) {
  TranslationTable table{FORMAT_LINUX_MAC, width, height, {}};
  for (uint32_t p = 0; p < static_cast<uint32_t>(width * height); ++p) table.source.push_back(p);
  return table;
}

// Pixel (x, y) takes the colour of (x - 1, y), the first column that of the last.
TranslationTable ShiftRight(int32_t width, int32_t height) {
  TranslationTable table = Identity(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Adding width - 1 instead of taking away 1 keeps the left side of % from going negative at
      // x = 0: with width 3, columns 0, 1, 2 read columns 2, 0, 1.
      table.source[static_cast<std::size_t>(y * width + x)] =
          static_cast<uint32_t>(y * width + (x + width - 1) % width);
    }
  }
  return table;
}

// Values 10, 13, 16 and so on; the 24 used here end at 79 and are all different, so a pixel that
// lands in the wrong place breaks the comparison.
std::vector<uint8_t> Numbered(std::size_t count) {
  std::vector<uint8_t> pixels(count);
  for (std::size_t p = 0; p < count; ++p) pixels[p] = static_cast<uint8_t>(10 + 3 * p);
  return pixels;
}

TEST(FrameRenderer, TheIdentityTableWithoutFadeKeepsTheFedPicture) {
  const TranslationTable table = Identity(6, 4);
  const BuiltinSignal signal;
  FrameRenderer picture(table, RenderSettings{}, signal, Numbered(24));
  for (int k = 0; k < 5; ++k) {
    const uint8_t* frame = picture.Next();
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 24), Numbered(24)) << k;
  }
  // With a sound feed every frame holds its own wave over all the waves before it.
  RenderSettings line;
  line.feed = FeedStyle::kLine;
  line.colour = 200;
  FrameRenderer fed(table, line, signal, std::vector<uint8_t>(24, 0));
  std::vector<uint8_t> expected(24, 0);
  for (int64_t k = 0; k < 4; ++k) {
    // At 3000 frames per 100 s, frame k covers samples 1470 k up to 1470 (k + 1). `expected` is
    // not cleared between passes, because an identity table without fade keeps the earlier waves.
    DrawWave({expected.data(), 6, 4}, WaveStyle::kLine, signal, FrameStart(k, 3000),
             FrameStart(k + 1, 3000) - FrameStart(k, 3000), 200);
    const uint8_t* frame = fed.Next();
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 24), expected) << k;
  }
}

TEST(FrameRenderer, EachFrameFadesThenMovesTheOneBefore) {
  const TranslationTable table = ShiftRight(3, 1);
  const BuiltinSignal signal;
  RenderSettings decay;
  decay.fade = FadeMode::kDecay;
  decay.decay = 5;
  FrameRenderer renderer(table, decay, signal, {100, 20, 3});
  const uint8_t* frame = renderer.Next();
  // The first call gives the start picture as it is; fading and moving begin with the second.
  EXPECT_EQ(std::vector<uint8_t>(frame, frame + 3), (std::vector<uint8_t>{100, 20, 3}));
  frame = renderer.Next();
  // Fading by 5 gives 95, 15 and 0, since 3 stops at 0 instead of wrapping; the move to the right
  // then brings the last pixel to the front.
  EXPECT_EQ(std::vector<uint8_t>(frame, frame + 3), (std::vector<uint8_t>{0, 95, 15}));
  // Blur first: (4*100 + 100 + 100 + 100 + 20) / 8 = 90, (4*20 + 20 + 20 + 100 + 3) / 8 = 27,
  // (4*3 + 3 + 3 + 20 + 3) / 8 = 5; less 1; then moved right.
  RenderSettings blur;
  blur.fade = FadeMode::kBlur;
  blur.decay = 1;
  // In a one-row grid the pixels above and below count as the pixel itself, and so does the
  // neighbour missing at either end, hence the repeated 100 and 3 in the sums.
  FrameRenderer blurred(table, blur, signal, {100, 20, 3});
  blurred.Next();
  frame = blurred.Next();
  EXPECT_EQ(std::vector<uint8_t>(frame, frame + 3), (std::vector<uint8_t>{4, 89, 26}));
}

TEST(FrameRenderer, CyclingChangesTheShownIndicesButNotThePicture) {
  const TranslationTable table = Identity(3, 1);
  const BuiltinSignal signal;
  RenderSettings cycle;
  cycle.cycle = true;
  FrameRenderer renderer(table, cycle, signal, {0, 1, 255});
  for (int64_t k = 0; k < 3; ++k) {
    const uint8_t* frame = renderer.Next();
    // Index 1 shows as 1, 2, 3 and index 255 as 255, 1, 2. If the shown indices were written back
    // into the picture the shifts would add up, and index 1 would reach 4 at frame 2.
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 3),
              (std::vector<uint8_t>{0, CycledIndex(1, k), CycledIndex(255, k)}));
  }
}

}  // namespace
