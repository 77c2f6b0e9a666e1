// The sound feeds on small pictures, with signals whose pictures can be worked by hand.

#include "render/wave_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/sound_source.h"

namespace {

// The picture as rows of '#' (lit) and '.', for readable expectations.
std::string Rows(const std::vector<uint8_t>& pixels, int32_t width) {
  std::string text;
  for (std::size_t p = 0; p < pixels.size(); ++p) {
    text += pixels[p] ? '#' : '.';
    if ((p + 1) % static_cast<std::size_t>(width) == 0) text += '\n';
  }
  return text;
}

std::string Drawn(WaveStyle style, std::vector<int16_t> samples, int32_t width, int32_t height) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width * height), 0);
  const RecordedSound sound(samples);
  DrawWave({pixels.data(), width, height}, style, sound, 0, static_cast<int64_t>(samples.size()),
           9);
  return Rows(pixels, width);
}

// Height 8: middle row 4, reach 3; a sample s sits at row 4 - (3 s >> 15).
// 32767 -> 4 - 2 = 2; 16384 -> 3; 0 -> 4; -16384 -> 4 + 2 = 6 (3 * -16384 >> 15 = -2);
// -32768 -> 7.
TEST(WaveFeed, ALineFeedOfAKnownSignalJoinsEachColumnToTheOneBefore) {
  const std::vector<int16_t> signal = {0, 16384, 32767, 16384, 0, -16384, -32768, 0};
  EXPECT_EQ(Drawn(WaveStyle::kLine, signal, 8, 8),
            "........\n"
            "........\n"
            "..##....\n"
            ".####...\n"
            "##..##.#\n"
            ".....#.#\n"
            ".....###\n"
            "......##\n");
}

TEST(WaveFeed, ABandFillsEachColumnFromTheMiddleToTheSound) {
  const std::vector<int16_t> signal = {0, 16384, 32767, 16384, 0, -16384, -32768, 0};
  EXPECT_EQ(Drawn(WaveStyle::kBand, signal, 8, 8),
            "........\n"
            "........\n"
            "..#.....\n"
            ".###....\n"
            "########\n"
            ".....##.\n"
            ".....##.\n"
            "......#.\n");
}

TEST(WaveFeed, DotsAreTwoByTwoEveryFourthColumn) {
  // Eight samples over four columns: column x shows sample 2 x.
  const std::vector<int16_t> signal = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Drawn(WaveStyle::kDots, signal, 10, 8),
            "..........\n"
            "..........\n"
            "..........\n"
            "..........\n"
            "##..##..##\n"
            "##..##..##\n"
            "..........\n"
            "..........\n");
}

TEST(WaveFeed, ARingOfSilenceIsAClosedCircleOfAQuarterTheSmallerSide) {
  std::vector<uint8_t> pixels(32 * 24, 0);
  const RecordedSound silence({});
  DrawWave({pixels.data(), 32, 24}, WaveStyle::kCircle, silence, 0, 100, 9);
  // Radius 24 / 4 = 6 about (16, 12): the four ends of the axes are lit, the centre is not.
  for (auto [x, y] : {std::pair{22, 12}, std::pair{10, 12}, std::pair{16, 6}, std::pair{16, 18}}) {
    EXPECT_EQ(pixels[static_cast<std::size_t>(y * 32 + x)], 9) << x << "," << y;
  }
  EXPECT_EQ(pixels[12 * 32 + 16], 0);
  // Closed: every lit pixel has at least two lit pixels among its eight neighbours.
  for (int y = 1; y < 23; ++y) {
    for (int x = 1; x < 31; ++x) {
      if (!pixels[static_cast<std::size_t>(y * 32 + x)]) continue;
      int lit = 0;
      for (int d = 0; d < 9; ++d) {
        if (d != 4)
          lit += pixels[static_cast<std::size_t>((y + d / 3 - 1) * 32 + x + d % 3 - 1)] != 0;
      }
      EXPECT_GE(lit, 2) << x << "," << y;
    }
  }
}

}  // namespace
