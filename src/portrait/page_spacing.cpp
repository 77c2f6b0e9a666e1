#include "portrait/page_spacing.h"

#include <cmath>

#include "portrait/portrait_layout.h"

PageSpacing::PageSpacing(const PortraitLayout& layout)
    : left_(layout.frameLeft),
      top_(layout.frameTop),
      columns_(static_cast<long>(std::ceil(layout.frameWidth / kCell)) + 1),
      rows_(static_cast<long>(std::ceil(layout.frameHeight / kCell)) + 1),
      cells_(static_cast<std::size_t>(columns_ * rows_)) {}

bool PageSpacing::Crowded(const Vec2& page, double distance) const {
  const double cx = std::floor((page.x - left_) / kCell);
  const double cy = std::floor((page.y - top_) / kCell);
  if (!(cx >= -1 && cx <= columns_ && cy >= -1 && cy <= rows_)) return false;
  for (long row = static_cast<long>(cy) - 1; row <= static_cast<long>(cy) + 1; ++row) {
    for (long column = static_cast<long>(cx) - 1; column <= static_cast<long>(cx) + 1; ++column) {
      if (row < 0 || row >= rows_ || column < 0 || column >= columns_) continue;
      for (const Vec2& sample : cells_[static_cast<std::size_t>(CellIndex(column, row))]) {
        if (Length(Difference(sample, page)) < distance) return true;
      }
    }
  }
  return false;
}

void PageSpacing::Add(const Vec2& page) {
  const double cx = std::floor((page.x - left_) / kCell);
  const double cy = std::floor((page.y - top_) / kCell);
  if (!(cx >= 0 && cx < columns_ && cy >= 0 && cy < rows_)) return;
  cells_[static_cast<std::size_t>(CellIndex(static_cast<long>(cx), static_cast<long>(cy)))].push_back(page);
}

void PageSpacing::AddLine(const std::vector<Vec2>& plane, const PortraitLayout& layout) {
  Vec2 previous{};
  for (std::size_t i = 0; i < plane.size(); ++i) {
    const Vec2 page = layout.ToPage(plane[i]);
    if (i > 0) {
      // Samples between far-apart points, so that no gap lets another line through.
      const double length = Length(Difference(page, previous));
      const auto between = static_cast<int>(std::min(1000.0, std::floor(length / 2.0)));
      for (int k = 1; k <= between; ++k) {
        const double t = static_cast<double>(k) / (between + 1);
        Add({previous.x + (page.x - previous.x) * t, previous.y + (page.y - previous.y) * t});
      }
    }
    Add(page);
    previous = page;
  }
}
