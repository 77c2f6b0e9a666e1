/*
 * Stacks the page from top to bottom and maps plane points and directions into the frame. Points
 * and directions divide by the signed extents, so an inverted rectangle comes out mirrored, while
 * the aspect and the scale use absolute values and stay positive.
 */
#include "portrait/portrait_layout.h"

#include <algorithm>
#include <cmath>

PortraitLayout PortraitLayout::For(const Rect& domain, int32_t frameWidth, double legendHeight,
                                   double titleExtra) {
  PortraitLayout layout;
  layout.domain = domain;
  const double aspect = std::fabs((domain.maxY - domain.minY) / (domain.maxX - domain.minX));
  layout.frameWidth = frameWidth;
  layout.frameHeight = std::round(frameWidth * std::clamp(aspect, 0.25, 4.0));
  layout.frameLeft = kMargin;
  layout.frameTop = kMargin + kTitleBand + titleExtra;
  layout.pageWidth = layout.frameWidth + 2 * kMargin;
  // LegendTop reads frameTop and frameHeight, so both must be set by now.
  layout.pageHeight = std::ceil(layout.LegendTop() + legendHeight + kMargin);
  return layout;
}

Vec2 PortraitLayout::ToPage(const Vec2& p) const {
  return {frameLeft + (p.x - domain.minX) / (domain.maxX - domain.minX) * frameWidth,
          frameTop + (domain.maxY - p.y) / (domain.maxY - domain.minY) * frameHeight};
}

Vec2 PortraitLayout::PageDirection(const Vec2& d) const {
  const Vec2 page{d.x / (domain.maxX - domain.minX) * frameWidth,
                  -d.y / (domain.maxY - domain.minY) * frameHeight};
  const double length = Length(page);
  // Also catches NaN and infinite lengths, so callers get a unit vector or zero.
  if (!(length > 0.0) || !std::isfinite(length)) return {0.0, 0.0};
  return {page.x / length, page.y / length};
}

double PortraitLayout::PageScale() const {
  return std::min(std::fabs(frameWidth / (domain.maxX - domain.minX)),
                  std::fabs(frameHeight / (domain.maxY - domain.minY)));
}
