// Playing frames through a table: the visualiser's rule, the feed line and the frame count.

#include "preview/animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "preview/frame_sink.h"
#include "render/feed_line.h"
#include "render/translation_table.h"

namespace {

// Keeps every frame; refuses from frame `refuseAt` on.
class RecordingSink : public FrameSink {
 public:
  // The default of -1 matches no frame count, so such a sink accepts everything.
  RecordingSink(int32_t size, int32_t refuseAt = -1) : size_(size), refuseAt_(refuseAt) {}
  bool AddFrame(const uint8_t* pixels) override {
    // The number of frames kept so far is also the index of the incoming one.
    if (static_cast<int32_t>(frames.size()) == refuseAt_) return false;
    // Copies the pixels, so the record does not depend on what happens to the caller's buffer
    // afterwards.
    frames.emplace_back(pixels, pixels + size_);
    return true;
  }
  std::vector<std::vector<uint8_t>> frames;

 private:
  int32_t size_;
  int32_t refuseAt_;
};

// A 4 x 3 table in which every pixel takes the colour of its left neighbour (wrapping).
TranslationTable ShiftRight() {
  TranslationTable table{FORMAT_LINUX_MAC, 4, 3, {}};
  for (uint32_t y = 0; y < 3; ++y) {
    // Adding 3 modulo 4 steps one to the left without going below zero in unsigned arithmetic.
    // Pixel 4, at the start of row 1, takes its colour from pixel 7.
    for (uint32_t x = 0; x < 4; ++x) table.source.push_back(y * 4 + (x + 3) % 4);
  }
  return table;
}

IndexedPicture Numbered(int32_t width, int32_t height) {
  IndexedPicture picture{width, height, {}, {}};
  // Each pixel's colour is its own index, so a frame shows where every colour came from. This
  // stays unambiguous up to 256 pixels.
  for (int32_t p = 0; p < width * height; ++p) picture.pixels.push_back(static_cast<uint8_t>(p));
  picture.palette[200] = {255, 255, 255};
  return picture;
}

TEST(Animate, EachFrameTakesThePixelsTheTableNamesInTheFrameBefore) {
  RecordingSink sink(12);
  ASSERT_TRUE(Animate(ShiftRight(), Numbered(4, 3), 5, false, sink));
  ASSERT_EQ(sink.frames.size(), 5u);
  for (int32_t k = 0; k < 5; ++k) {
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        // After k steps the picture has moved k pixels to the right. The remainder of a negative
        // number is not positive in C++, so 4 is added before the second one: x = 0 in frame 1
        // gives (-1 + 4) % 4 = 3.
        EXPECT_EQ(sink.frames[static_cast<std::size_t>(k)][static_cast<std::size_t>(y * 4 + x)],
                  y * 4 + ((x - k) % 4 + 4) % 4)
            << "frame " << k << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(Animate, FeedLineIsDrawnIntoEveryFrameInTheBrightestColourAndFlowsOn) {
  TranslationTable identity{FORMAT_LINUX_MAC, 30, 20, {}};
  for (uint32_t p = 0; p < 600; ++p) identity.source.push_back(p);
  IndexedPicture blank{30, 20, {}, std::vector<uint8_t>(600, 0)};
  // Makes index 7 the brightest entry of an otherwise black palette, so the line is drawn in a
  // colour that the zero-filled picture does not contain.
  blank.palette[7] = {250, 250, 250};
  RecordingSink sink(600);
  ASSERT_TRUE(Animate(identity, blank, 3, true, sink));
  for (int32_t k = 0; k < 3; ++k) {
    IndexedPicture alone{30, 20, {}, std::vector<uint8_t>(600, 0)};
    // Draws the line for step k alone, as the reference for frame k. The check runs one way only,
    // because frame k may also hold 7 where earlier lines were drawn.
    DrawFeedLine({alone.pixels.data(), alone.width, alone.height}, k, 7);
    for (std::size_t p = 0; p < 600; ++p) {
      if (alone.pixels[p] == 7) {
        EXPECT_EQ(sink.frames[static_cast<std::size_t>(k)][p], 7)
            << "frame " << k << " pixel " << p;
      }
    }
  }
  // The identity table keeps what earlier frames drew, so each frame holds all lines so far.
  EXPECT_GT(std::count(sink.frames[2].begin(), sink.frames[2].end(), 7),
            std::count(sink.frames[0].begin(), sink.frames[0].end(), 7));
}

TEST(Animate, StopsAtTheFirstFrameTheSinkRefuses) {
  // Frames 0 and 1 are kept and frame 2 is refused, so two remain although ten were asked for.
  RecordingSink sink(12, 2);
  EXPECT_FALSE(Animate(ShiftRight(), Numbered(4, 3), 10, false, sink));
  EXPECT_EQ(sink.frames.size(), 2u);
}

// The feed line crosses the whole picture as one connected line, stays inside it, and moves.
TEST(FeedLine, IsConnectedAcrossThePictureAndMovesFromFrameToFrame) {
  // Besides an ordinary screen, these cover a tiny picture, a single pixel, and one far taller
  // than wide, where the line may have to climb steeply between columns.
  for (auto [width, height] :
       {std::pair{320, 204}, std::pair{7, 3}, std::pair{1, 1}, std::pair{2, 500}}) {
    std::vector<std::vector<uint8_t>> frames;
    for (int64_t k = 0; k < 2; ++k) {
      IndexedPicture picture{
          width, height, {}, std::vector<uint8_t>(static_cast<std::size_t>(width * height), 0)};
      DrawFeedLine({picture.pixels.data(), picture.width, picture.height}, k, 9);
      int previousLow = -1;
      int previousHigh = -1;
      for (int x = 0; x < width; ++x) {
        // These start values describe an empty range, so a column without a line pixel leaves low
        // above high and fails the assertion below.
        int low = height;
        int high = -1;
        for (int y = 0; y < height; ++y) {
          if (picture.pixels[static_cast<std::size_t>(y * width + x)] == 9) {
            low = std::min(low, y);
            high = std::max(high, y);
          }
        }
        ASSERT_LE(low, high) << width << "x" << height << ": column " << x << " has no line";
        if (x > 0) {
          // Neighbouring columns must overlap or touch, diagonally at least. After rows 5 to 7,
          // the next column must start at row 8 or above and end at row 4 or below.
          EXPECT_TRUE(low <= previousHigh + 1 && high >= previousLow - 1)
              << "gap before column " << x;
        }
        previousLow = low;
        previousHigh = high;
      }
      frames.push_back(picture.pixels);
    }
    // Of the four sizes only 320 x 204 passes this test; the others are not required to show
    // movement between two frames.
    if (width >= 7 && height >= 6) {
      EXPECT_NE(frames[0], frames[1]) << width << "x" << height;
    }
  }
}

}  // namespace
