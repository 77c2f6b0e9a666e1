// Effect texts on the page.

#include "portrait/portrait_text.h"

#include <gtest/gtest.h>

#include "preview/cairo_handles.h"

namespace {

TEST(DisplayText, Latin1BecomesUtf8AndControlsSpaces) {
  // The tab, 0x7F and 0x85 each become one space, which leaves two spaces after the A. 0xFF is the
  // highest input and gives 0xC3 0xBF.
  EXPECT_EQ(DisplayText(std::string("caf\xE9\tA\x7F\x85\xFF", 9)), "caf\xC3\xA9 A  \xC3\xBF");
}

TEST(FitText, CutsAtACharacterAndEndsWithAnEllipsis) {
  // One pixel is enough, since text is only measured here and nothing is drawn.
  CairoSurface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  CairoContext cr(cairo_create(scratch.get()));
  UseFont(cr.get(), 12.0, false);
  const std::string text =
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 a long title";
  EXPECT_EQ(FitText(cr.get(), text, 10000.0), text);
  const std::string cut = FitText(cr.get(), text, 40.0);
  EXPECT_LE(TextWidth(cr.get(), cut), 40.0);
  ASSERT_GE(cut.size(), 3u);
  // The ellipsis takes three bytes in UTF-8, hence the threes in these checks.
  EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
  EXPECT_EQ(text.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0) << "a prefix of the text";
  // The text opens with eight two-byte characters, so an even length means a whole number of them
  // as long as the cut falls within those sixteen bytes.
  EXPECT_EQ((cut.size() - 3) % 2, 0u) << "no half of a two-byte character";
}

}  // namespace

namespace {

TEST(WrapText, BreaksAtSpacesAndCutsOnlyWhatIsLeftForTheLastLine) {
  CairoSurface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  CairoContext cr(cairo_create(scratch.get()));
  UseFont(cr.get(), 12.0, false);
  const std::string text = "a vortex and a sink at the centre of the screen turning clockwise";
  // Measured in the same context and font as the wrapping, so the first line fits exactly and the
  // next word does not.
  const double width = TextWidth(cr.get(), "a vortex and a sink at");
  const std::vector<std::string> two = WrapText(cr.get(), text, width, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], "a vortex and a sink at");
  EXPECT_EQ(two[1].substr(0, 4), "the ");
  EXPECT_EQ(two[1].substr(two[1].size() - 3), "\xE2\x80\xA6") << "the rest does not fit";
  for (const std::string& line : two) EXPECT_LE(TextWidth(cr.get(), line), width);

  const std::vector<std::string> all = WrapText(cr.get(), text, width, 10);
  std::string joined;
  // Single spaces restore the original because wrapping drops just the space at each break.
  for (const std::string& line : all) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, text) << "enough lines keep every word";
  EXPECT_EQ(WrapText(cr.get(), "short", 1000.0, 3), std::vector<std::string>{"short"});
}

}  // namespace
