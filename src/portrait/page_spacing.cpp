/*
 * Sorts page points into square cells over the frame, so that a distance query reads a small block
 * of cells instead of every sample. AddSegment breaks a segment into points and files them through
 * Add; Near reads what has been filed so far, so its answer depends on the order of the calls.
 */
#include "portrait/page_spacing.h"

#include <algorithm>
#include <cmath>

#include "portrait/portrait_layout.h"

// The extra cell takes points on the far edge: a frame 800 wide has 81 columns, and x = 800 falls
// in column 80.
PageSpacing::PageSpacing(const PortraitLayout& layout)
    : left_(layout.frameLeft),
      top_(layout.frameTop),
      columns_(static_cast<long>(std::ceil(layout.frameWidth / kCell)) + 1),
      rows_(static_cast<long>(std::ceil(layout.frameHeight / kCell)) + 1),
      cells_(static_cast<std::size_t>(columns_ * rows_)) {}

const PageSpacing::Sample* PageSpacing::Near(const Vec2& page, double distance, int32_t line,
                                             double arc, double window) const {
  const double cx = std::floor((page.x - left_) / kCell);
  const double cy = std::floor((page.y - top_) / kCell);
  // Written as a negated range so that NaN fails too, before the casts to long. One cell outside
  // the grid still passes, since its neighbours may hold samples.
  if (!(cx >= -1 && cx <= static_cast<double>(columns_) && cy >= -1 &&
        cy <= static_cast<double>(rows_))) {
    return nullptr;
  }
  // Three by three cells suffice because `distance` is no more than a cell's side.
  for (long row = std::max(0L, static_cast<long>(cy) - 1);
       row <= std::min(rows_ - 1, static_cast<long>(cy) + 1); ++row) {
    for (long column = std::max(0L, static_cast<long>(cx) - 1);
         column <= std::min(columns_ - 1, static_cast<long>(cx) + 1); ++column) {
      for (const Sample& sample : cells_[static_cast<std::size_t>(row * columns_ + column)]) {
        if (sample.line == line && std::fabs(sample.arc - arc) < window) continue;
        if (Length(Difference(sample.page, page)) < distance) return &sample;
      }
    }
  }
  return nullptr;
}

void PageSpacing::Add(const Vec2& page, int32_t line, double arc) {
  const double cx = std::floor((page.x - left_) / kCell);
  const double cy = std::floor((page.y - top_) / kCell);
  if (!(cx >= 0 && cx < static_cast<double>(columns_) && cy >= 0 &&
        cy < static_cast<double>(rows_)))
    return;
  cells_[static_cast<std::size_t>(static_cast<long>(cy) * columns_ + static_cast<long>(cx))]
      .push_back({page, line, arc});
}

void PageSpacing::AddSegment(const Vec2& from, double fromArc, const Vec2& to, double toArc,
                             int32_t line) {
  const double length = Length(Difference(to, from));
  // A length of 5 gives 2 points in between, spaced 5/3 apart.
  const auto between = static_cast<int>(std::min(1000.0, std::floor(length / 2.0)));
  for (int k = 1; k <= between; ++k) {
    const double t = static_cast<double>(k) / (between + 1);
    Add({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, line,
        fromArc + (toArc - fromArc) * t);
  }
  Add(to, line, toArc);
}
