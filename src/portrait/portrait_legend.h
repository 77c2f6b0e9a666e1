#pragma once

#include <cairo.h>

#include <string>

// What the legend explains beyond the glyphs and streamlines.
struct LegendContent {
  bool displacement = true;
  double longestMove = 0.0;  // plane units per frame
  std::string tableName;     // for instance "DOS 320 x 204"
};

// Draws the legend into the band that starts at (left, top) and is `width` wide, its items
// flowing left to right onto as many lines as they need, and returns the height it took.
// With `draw` false it only measures.
double DrawLegend(cairo_t* cr, double left, double top, double width, const LegendContent& content,
                  bool draw);

// The title line: the effect's description and author (Latin-1 bytes), fitted into `width`.
void DrawTitle(cairo_t* cr, double left, double baseline, double width, const std::string& author,
               const std::string& description);
