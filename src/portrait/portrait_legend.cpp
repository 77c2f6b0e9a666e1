/*
 * Collects what the legend has to explain and lays out the legend and the title. AddElementEntries
 * fills the content from the document, Items turns that content into swatch and text pairs, and
 * DrawLegend flows those pairs into rows. DrawLegend and DrawTitle run the same layout code
 * whether they measure (null text) or draw, so a height measured first matches the later drawing
 * as long as the content and width are the same.
 */
#include "portrait/portrait_legend.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "document/effect_document.h"
#include "flow/flow_element.h"
#include "portrait/displacement_layer.h"
#include "portrait/element_glyphs.h"
#include "portrait/page_angles.h"
#include "portrait/page_arrow.h"
#include "portrait/page_text.h"
#include "portrait/portrait_text.h"

namespace {

constexpr double kLineHeight = 40.0;
constexpr double kSwatchWidth = 40.0;
constexpr double kTextSize = 12.0;
constexpr double kItemGap = 18.0;
constexpr double kTitleSize = 15.0;
constexpr double kTitleLineHeight = 19.0;
constexpr std::size_t kTitleLines = 3;

// One legend entry: a swatch drawn centred on a point, then its text.
struct LegendItem {
  std::function<void(cairo_t*, const Vec2&)> swatch;
  std::string text;
};

void RingSwatch(cairo_t* cr, const Vec2& c) {
  const double dash[2] = {6.0, 4.0};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_set_line_width(cr, 1.5);
  // Starts afresh so that no line joins an earlier current point to the circle.
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, 14.0, 0, 2 * kPagePi);
  cairo_stroke(cr);
  // Turns dashing off again, since the swatches drawn next stroke with the same context.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void StreamlineSwatch(cairo_t* cr, const Vec2& c) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, c.x - 18, c.y + 4);
  cairo_curve_to(cr, c.x - 6, c.y - 8, c.x + 6, c.y + 8, c.x + 18, c.y - 4);
  cairo_stroke(cr);
  // (0.8, -0.6) has length 1, as DrawArrowHead expects, and points right and up on the page.
  DrawArrowHead(cr, {c.x + 2, c.y}, {0.8, -0.6}, 6.0);
}

void WheelSwatch(cairo_t* cr, const Vec2& c) {
  const int wedges = 48;
  for (int k = 0; k < wedges; ++k) {
    const double a0 = 2 * kPagePi * k / wedges;
    // Each wedge spans 7.5 degrees and takes the colour of its middle, 3.75 degrees past its
    // start.
    const DirectionColour colour = ColourOfDirection(a0 + kPagePi / wedges, 1.0);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_move_to(cr, c.x, c.y);
    // The extra 0.01 radian runs under the next wedge, so that no seam shows between them.
    cairo_arc(cr, c.x, c.y, 14.0, a0, a0 + 2 * kPagePi / wedges + 0.01);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

void RampSwatch(cairo_t* cr, const Vec2& c) {
  // The gradient runs between the same x values as the rectangle below, so black and the full
  // colour fall exactly on its ends.
  cairo_pattern_t* ramp = cairo_pattern_create_linear(c.x - 18, 0, c.x + 18, 0);
  const DirectionColour full = ColourOfDirection(0.0, 1.0);
  cairo_pattern_add_color_stop_rgb(ramp, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgb(ramp, 1, full.r, full.g, full.b);
  cairo_set_source(cr, ramp);
  cairo_rectangle(cr, c.x - 18, c.y - 7, 36, 14);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(ramp);
}

void GreySwatch(cairo_t* cr, const Vec2& c) {
  cairo_set_source_rgb(cr, kLeftGridGrey, kLeftGridGrey, kLeftGridGrey);
  cairo_rectangle(cr, c.x - 18, c.y - 7, 36, 14);
  cairo_fill(cr);
}

std::string Number(double value) {
  char text[32];
  // Three significant digits: 12.345 becomes 12.3, and 1234.5 becomes 1.23e+03.
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

std::vector<LegendItem> Items(const LegendContent& content) {
  std::vector<LegendItem> items;
  for (const LegendGlyph& glyph : content.glyphs) {
    // The glyph is captured by value, but its look is still a pointer and must outlive the item.
    items.push_back({[glyph](cairo_t* cr, const Vec2& c) {
                       DrawGlyph(cr, *glyph.look, glyph.strength, c, glyph.flow);
                     },
                     glyph.text});
  }
  if (content.rings) items.push_back({RingSwatch, "envelope scale"});
  if (content.streamlines) items.push_back({StreamlineSwatch, "streamline, arrow along the flow"});
  if (content.displacement) {
    items.push_back({WheelSwatch, "where colour moves per frame (" + content.tableName + ")"});
    items.push_back({RampSwatch, "how far: 0 to " + Number(content.longestMove) + " plane units"});
    items.push_back({GreySwatch, "left the grid or not finite"});
  }
  return items;
}

// The legend entry of one element: its kind, and the sign of its strength where its kind's
// glyph shows it. The swatch is the glyph of a unit strength of that sign at angle 0, on a page
// whose y grows downwards.
LegendGlyph EntryOf(const FlowElement& element) {
  const ElementLook& look = LookOf(element);
  const double s = element.strength;
  double sign = 1.0;
  const char* text = look.legend;
  // A kind without a negative legend keeps the sign +1 and its ordinary text, even when its
  // strength is negative.
  if (s < 0 && look.negativeLegend != nullptr) {
    sign = -1.0;
    text = look.negativeLegend;
  } else if (!(s > 0) && !(s < 0) && look.stillLegend != nullptr) {
    sign = 0.0;
    text = look.stillLegend;
  }
  // Adding to +0 keeps a zero part +0 whatever the sign.
  const Vec2 flow = sign == 0.0 ? Vec2{} : Vec2{0.0 + look.flow.x * sign, 0.0 - look.flow.y * sign};
  return {&look, sign, flow, text};
}

}  // namespace

void AddElementEntries(const EffectDocument& document, LegendContent& content) {
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = document.elements().List(position);
    for (int32_t e = 0; e < list.count; ++e) {
      const FlowElement& element = list[e];
      // One modulated element with at least one envelope radius is enough to bring in the ring
      // entry.
      if (element.modulated != 0 && !EnvelopeRadii(element.modulation).empty())
        content.rings = true;
      const LegendGlyph entry = EntryOf(element);
      bool known = false;
      // Entries count as the same when their texts match, so the first element with a given text
      // supplies the glyph.
      for (const LegendGlyph& glyph : content.glyphs) known = known || glyph.text == entry.text;
      if (!known) content.glyphs.push_back(entry);
    }
  }
}

double DrawLegend(cairo_t* cr, double left, double top, double width, const LegendContent& content,
                  PageText* text) {
  cairo_save(cr);
  UseFont(cr, kTextSize, false);
  double x = left;
  double y = top + kLineHeight / 2;
  for (const LegendItem& item : Items(content)) {
    const double itemWidth = kSwatchWidth + 6 + TextWidth(cr, item.text);
    // The first item of a row stays there however wide it is, which avoids an empty row; FitText
    // then gets only the width that is left.
    if (x > left && x + itemWidth > left + width) {
      x = left;
      y += kLineHeight;
    }
    if (text != nullptr) {
      item.swatch(cr, {x + kSwatchWidth / 2, y});
      cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
      cairo_move_to(cr, x + kSwatchWidth + 6, y + kTextSize * 0.35);
      UseFont(cr, kTextSize, false);
      text->Show(cr, FitText(cr, item.text, left + width - x - kSwatchWidth - 6), kTextSize, false);
    }
    x += itemWidth + kItemGap;
  }
  cairo_restore(cr);
  // y is the middle of the last row, so one row returns 40 and two rows return 80. With no items
  // the height is still one row.
  return y + kLineHeight / 2 - top;
}

double DrawTitle(cairo_t* cr, double left, double baseline, double width, const std::string& author,
                 const std::string& description, PageText* text) {
  std::string title = DisplayText(description);
  const std::string by = DisplayText(author);
  // The dash appears only between two non-empty parts; an author alone becomes the whole title.
  if (!by.empty()) title += title.empty() ? by : " \u2014 " + by;
  if (title.empty()) title = "(an effect without author or description)";
  cairo_save(cr);
  UseFont(cr, kTitleSize, true);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  const std::vector<std::string> lines = WrapText(cr, title, width, kTitleLines);
  for (std::size_t k = 0; text != nullptr && k < lines.size(); ++k) {
    cairo_move_to(cr, left, baseline + static_cast<double>(k) * kTitleLineHeight);
    text->Show(cr, lines[k], kTitleSize, true);
  }
  cairo_restore(cr);
  // Only the lines after the first count, so three lines return 2 * 19 = 38 and a single line
  // returns 0.
  return static_cast<double>(lines.empty() ? 0 : lines.size() - 1) * kTitleLineHeight;
}
