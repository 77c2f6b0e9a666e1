#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "base/vec2.h"
#include "flow/element_look.h"

class EffectDocument;
class PageText;

// One glyph the legend shows: a kind's look drawn with a strength of this sign and this page
// flow.
struct LegendGlyph {
  const ElementLook* look;
  double strength;
  Vec2 flow;
  std::string text;
};

// What the legend explains: the glyphs of the kinds the effect holds (a vortex by its own
// sense of turning), the envelope rings when there are any, the streamlines, and the
// displacement underneath.
struct LegendContent {
  std::vector<LegendGlyph> glyphs;
  bool rings = false;
  bool streamlines = true;
  bool displacement = true;
  double longestMove = 0.0;  // plane units per frame
  std::string tableName;     // for instance "DOS 320 x 204"
};

// The glyph and ring entries for what `document` holds, in list order, each kind and sense
// of turning once.
void AddElementEntries(const EffectDocument& document, LegendContent& content);

// Draws the legend into the band that starts at (left, top) and is `width` wide, its items
// flowing left to right onto as many lines as they need, and returns the height it took.
// With `draw` false it only measures.
double DrawLegend(cairo_t* cr, double left, double top, double width, const LegendContent& content,
                  PageText* text);

// The title: the effect's description and author (Latin-1 bytes), wrapped onto up to three
// lines of `width`, the first baseline at `baseline`. Returns the height of the lines below
// the first; with `text` null it only measures.
double DrawTitle(cairo_t* cr, double left, double baseline, double width, const std::string& author,
                 const std::string& description, PageText* text);
