// The built-in palettes, cycling, and GIMP palette files.

#include "render/palettes.h"

#include <gtest/gtest.h>

#include <string>

#include "render/gimp_palette.h"

namespace {

// The same weights as in BrightestIndex, left unscaled: they add up to 1000, so white is 255000.
int Luminance(const Rgb& c) { return 299 * c.r + 587 * c.g + 114 * c.b; }

TEST(BuiltinPalettes, SixOrMoreRunFromBlackToTheirBrightestWithoutDarkening) {
  ASSERT_GE(BuiltinPaletteNames().size(), 6u);
  for (std::string_view name : BuiltinPaletteNames()) {
    const std::optional<Palette> palette = BuiltinPalette(name);
    ASSERT_TRUE(palette) << name;
    EXPECT_EQ((*palette)[0], (Rgb{0, 0, 0})) << name;
    // BrightestIndex returns the first of equals, so 255 also means that no lower entry is as
    // bright as the last.
    EXPECT_EQ(BrightestIndex(*palette), 255) << name;
    EXPECT_GT(Luminance((*palette)[128]), Luminance((*palette)[16])) << name;
  }
  // A single ramp of 255 steps makes each index its own grey level: 255 * 100 / 255 = 100.
  EXPECT_EQ((*BuiltinPalette("greys"))[100], (Rgb{100, 100, 100}));
  // fire at 96 is halfway from (128, 0, 0) at 64 to (255, 64, 0) at 128.
  EXPECT_EQ((*BuiltinPalette("fire"))[96], (Rgb{191, 32, 0}));
  EXPECT_FALSE(BuiltinPalette("mauve"));
}

TEST(CycledIndex, KeepsTheGroundAndTurnsTheRestRoundOneAFrame) {
  EXPECT_EQ(CycledIndex(0, 7), 0);
  EXPECT_EQ(CycledIndex(1, 0), 1);
  EXPECT_EQ(CycledIndex(1, 1), 2);
  // (255 - 1 + 1) % 255 + 1 = 1: the top index wraps past 0, which belongs to the ground.
  EXPECT_EQ(CycledIndex(255, 1), 1);
  EXPECT_EQ(CycledIndex(10, 255), 10);
  // Frame 1023 is four full rounds of 255 and 3 more, so index 10 moves to 13.
  EXPECT_EQ(CycledIndex(10, 255 * 4 + 3), 13);
}

// Entry i is (i, 255 - i, i / 2), which shows up swapped channels. The tabs, the trailing name and
// the CRLF ends are there for the parser to cope with.
std::string GimpText(int colours) {
  std::string text = "GIMP Palette\nName: test\nColumns: 16\n#\n";
  for (int i = 0; i < colours; ++i) {
    text += std::to_string(i) + " " + std::to_string(255 - i) + "\t" + std::to_string(i / 2) +
            "\tentry\r\n";
  }
  return text;
}

TEST(GimpPalette, Reads256ColoursInOrderAndRefusesOtherCountsAndBadLines) {
  std::string error;
  const std::optional<Palette> palette = ParseGimpPalette(GimpText(256), error);
  ASSERT_TRUE(palette) << error;
  EXPECT_EQ((*palette)[0], (Rgb{0, 255, 0}));
  EXPECT_EQ((*palette)[201], (Rgb{201, 54, 100}));
  EXPECT_FALSE(ParseGimpPalette(GimpText(3), error));
  EXPECT_EQ(error, "holds 3 colours, not 256");
  EXPECT_FALSE(ParseGimpPalette(GimpText(257), error));
  EXPECT_FALSE(ParseGimpPalette("JASC-PAL\n", error));
  EXPECT_EQ(error, "does not start with the line \"GIMP Palette\"");
  EXPECT_FALSE(ParseGimpPalette(GimpText(2) + "1 2 300\n", error));
  EXPECT_EQ(error, "line 7 is not three numbers 0 to 255");
}

}  // namespace
