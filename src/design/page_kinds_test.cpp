// The kinds as the design page learns them: one entry per kind in code order, with the glyph,
// names and new item the page drew and added before it learnt them from the server.

#include "design/page_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageKinds, TheFourKindsInCodeOrderAsThePageDrawsThem) {
  const struct {
    const char* name;
    const char* label;
    const char* button;
    const char* colour;
    const char* shape;
    const char* newItem;
  } expected[] = {
      {"UniformFlow", "uniform flow", "Uniform", "#7fd1ff", "arrow",
       R"({"strength":10.0,"angle":0.0})"},
      {"Source", "source", "Source", "#ffd166", "rays", R"({"strength":100.0})"},
      {"Doublet", "doublet", "Doublet", "#c792ea", "lobes", R"({"strength":2000.0})"},
      {"Vortex", "vortex", "Vortex", "#7ee787", "turn", R"({"strength":300.0})"},
  };
  const EffectJson kinds = PageKinds()["kinds"];
  ASSERT_EQ(kinds.size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    const EffectJson& kind = kinds[k];
    EXPECT_EQ(kind["code"], static_cast<int>(k));
    EXPECT_EQ(kind["name"], expected[k].name);
    EXPECT_EQ(kind["label"], expected[k].label);
    EXPECT_EQ(kind["buttonLabel"], expected[k].button);
    EXPECT_EQ(kind["colour"], expected[k].colour);
    EXPECT_EQ(kind["shape"], expected[k].shape);
    EXPECT_EQ(kind["newItem"].dump(), expected[k].newItem) << expected[k].name;
    // Only the uniform flow acts the same everywhere, has an angle and turns by it.
    EXPECT_EQ(kind["local"], k != 0) << expected[k].name;
    EXPECT_EQ(kind["angleField"], k == 0 ? EffectJson("angle") : EffectJson()) << expected[k].name;
    EXPECT_EQ(kind["fields"], k == 0 ? EffectJson::array({"angle"}) : EffectJson::array());
  }
  // The inspector's words for the kinds' own fields, as it showed them before it learnt them.
  EXPECT_EQ(kinds[0]["labels"].dump(), R"({"angle":{"label":"Direction","unit":"rad"}})");
  EXPECT_EQ(kinds[1]["labels"]["strengthOver2Pi"]["label"], "Strength / 2\u03c0");
  EXPECT_EQ(kinds[3]["labels"]["strengthOver4Pi"]["label"], "Strength / 4\u03c0");
}

}  // namespace
