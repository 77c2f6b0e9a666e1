#pragma once

#include <cstdint>

#include "base/rect.h"
#include "base/vec2.h"

// Where a portrait puts its parts, in page units (pixels of the PNG, px of the SVG): a title
// band, then the frame that shows the table rectangle, then the legend. The plane maps onto
// the frame with x to the right and y upwards; the frame keeps the rectangle's proportions
// unless one side is more than four times the other, where it is stretched to 4:1.
struct PortraitLayout {
  static constexpr double kMargin = 16.0;
  static constexpr double kTitleBand = 34.0;

  Rect domain;
  double frameLeft = 0.0;
  double frameTop = 0.0;
  double frameWidth = 0.0;
  double frameHeight = 0.0;
  double pageWidth = 0.0;
  double pageHeight = 0.0;

  // The layout for `domain` (finite, with non-zero extents), a frame `frameWidth` wide, a
  // legend `legendHeight` tall and `titleExtra` more room for title lines after the first.
  static PortraitLayout For(const Rect& domain, int32_t frameWidth, double legendHeight,
                            double titleExtra = 0.0);

  // The page position of plane point p.
  Vec2 ToPage(const Vec2& p) const;
  // The page direction (unit length) of a plane direction d; (0, 0) for a zero d.
  Vec2 PageDirection(const Vec2& d) const;
  // Page units per plane unit, the smaller of the two axes.
  double PageScale() const;
  double LegendTop() const { return frameTop + frameHeight + kMargin; }
};
