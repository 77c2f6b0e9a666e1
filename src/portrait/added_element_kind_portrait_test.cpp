// The portrait of a kind added by its own files alone (tests/support/spiral.*, built into this
// test binary only): its glyph is drawn in its own colours and the legend names it by the sign
// of its strength, from its entry in the list of kinds.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/effect_document.h"
#include "flow/element_registry.h"
#include "portrait/element_glyphs.h"
#include "portrait/portrait_layout.h"
#include "portrait/portrait_legend.h"
#include "support/spiral.h"

namespace {

const ElementLook& SpiralLook() { return FindElementKind(CodeOf(Spiral::kKind))->look; }

// A document whose first list holds a spiral of each given strength, 200 plane units apart,
// and whose fourth list holds one vortex.
EffectDocument& Spirals(EffectDocument& document, const std::vector<double>& strengths) {
  ElementList& spirals = document.elements().List(1);
  spirals.kind = CodeOf(Spiral::kKind);
  for (std::size_t k = 0; k < strengths.size(); ++k) {
    spirals.Append();
    spirals[spirals.count - 1].Set(strengths[k], {100.0 + 200.0 * static_cast<double>(k), 240.0});
  }
  ElementList& vortices = document.elements().List(4);
  vortices.Append();
  vortices[0].Set(300, {320, 400});
  return document;
}

TEST(AddedElementKindPortrait, TheLegendNamesEachSenseOfTurningOnce) {
  EffectDocument document;
  LegendContent content;
  AddElementEntries(Spirals(document, {900, -700, 0, 50}), content);
  const struct {
    const char* text;
    double strength;
    Vec2 flow;
  } expected[] = {
      {"spiral, turning clockwise", 1.0, {0.0, 1.0}},
      {"spiral, turning counter-clockwise", -1.0, {0.0, -1.0}},
      {"spiral of strength 0 (still)", 0.0, {0.0, 0.0}},
      {"vortex, positive strength (turning clockwise)", 1.0, {0.0, 1.0}},
  };
  ASSERT_EQ(content.glyphs.size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    const LegendGlyph& glyph = content.glyphs[k];
    EXPECT_EQ(glyph.text, expected[k].text);
    EXPECT_EQ(glyph.strength, expected[k].strength) << glyph.text;
    EXPECT_EQ(glyph.flow.x, expected[k].flow.x) << glyph.text;
    EXPECT_EQ(glyph.flow.y, expected[k].flow.y) << glyph.text;
    EXPECT_EQ(glyph.look, k < 3 ? &SpiralLook() : &FindElementKind(3)->look) << glyph.text;
  }
}

// Pixels of colour `colour` within `radius` page units of `centre` on an RGB24 surface.
int PixelsOf(cairo_surface_t* surface, const Vec2& centre, double radius,
             const GlyphColour& colour) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Within one step of the colour in each channel, however Cairo rounds it.
  const auto near = [](uint32_t value, int shift, double c) {
    const int channel = static_cast<int>((value >> shift) & 0xff);
    const int wanted = static_cast<int>(c * 255.0 + 0.5);
    return channel >= wanted - 1 && channel <= wanted + 1;
  };
  int found = 0;
  for (int y = static_cast<int>(centre.y - radius); y <= static_cast<int>(centre.y + radius); ++y) {
    for (int x = static_cast<int>(centre.x - radius); x <= static_cast<int>(centre.x + radius);
         ++x) {
      uint32_t value = 0;
      std::memcpy(&value, data + y * stride + x * 4, sizeof value);
      if (near(value, 16, colour.r) && near(value, 8, colour.g) && near(value, 0, colour.b))
        ++found;
    }
  }
  return found;
}

TEST(AddedElementKindPortrait, ItsGlyphIsDrawnInItsOwnColourAtItsPlace) {
  EffectDocument document;
  Spirals(document, {900, -700});
  const PortraitLayout layout = PortraitLayout::For({0, 0, 640, 480}, 640, 0.0);
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(layout.pageWidth),
                                 static_cast<int>(layout.pageHeight)),
      cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  DrawElementGlyphs(cr.get(), document, layout);
  for (const Vec2 at : {Vec2{100, 240}, Vec2{300, 240}}) {
    const Vec2 page = layout.ToPage(at);
    EXPECT_GT(PixelsOf(surface.get(), page, 20.0, SpiralLook().fill), 20) << at.x;
    EXPECT_EQ(PixelsOf(surface.get(), page, 20.0, kGlyphFill), 0) << at.x;
  }
  const Vec2 vortex = layout.ToPage({320, 400});
  EXPECT_GT(PixelsOf(surface.get(), vortex, 20.0, kGlyphFill), 20) << "the vortex in its own";
  EXPECT_EQ(PixelsOf(surface.get(), vortex, 20.0, SpiralLook().fill), 0);
}

}  // namespace
