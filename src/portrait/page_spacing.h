#pragma once

#include <vector>

#include "flow/vec2.h"

struct PortraitLayout;

// The streamlines already on the page, as samples at most two page units apart filed in a
// grid of 10-unit cells, so that a new line can keep its distance from them cheaply.
class PageSpacing {
 public:
  explicit PageSpacing(const PortraitLayout& layout);

  // True when a sample of an earlier line lies within `distance` (at most 10) of `page`.
  bool Crowded(const Vec2& page, double distance) const;
  // Files a finished line given in plane coordinates.
  void AddLine(const std::vector<Vec2>& plane, const PortraitLayout& layout);

 private:
  static constexpr double kCell = 10.0;

  void Add(const Vec2& page);
  long CellIndex(long column, long row) const { return row * columns_ + column; }

  double left_;
  double top_;
  long columns_;
  long rows_;
  std::vector<std::vector<Vec2>> cells_;
};
