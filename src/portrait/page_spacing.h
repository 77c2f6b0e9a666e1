#pragma once

#include <cstdint>
#include <vector>

#include "base/vec2.h"

struct PortraitLayout;

// The streamlines on the page so far, as samples at most two page units apart, each with its
// line and its arc length along that line, filed in a grid of 10-unit cells so that a growing
// line can keep its distance from the others and from itself cheaply.
class PageSpacing {
 public:
  struct Sample {
    Vec2 page;
    int32_t line;
    double arc;
  };

  explicit PageSpacing(const PortraitLayout& layout);

  // The first sample found within `distance` (at most 10) of `page`, leaving out the samples
  // of line `line` whose arc length is within `window` of `arc`; null when there is none.
  const Sample* Near(const Vec2& page, double distance, int32_t line, double arc,
                     double window) const;
  // Files the segment from `from` (filed already, at arc `fromArc`) to `to` for `line`,
  // with samples in between so that no gap is wider than two units. Arc lengths run
  // from `fromArc` to `toArc`.
  void AddSegment(const Vec2& from, double fromArc, const Vec2& to, double toArc, int32_t line);
  void Add(const Vec2& page, int32_t line, double arc);

 private:
  static constexpr double kCell = 10.0;

  double left_;
  double top_;
  long columns_;
  long rows_;
  std::vector<std::vector<Sample>> cells_;
};
