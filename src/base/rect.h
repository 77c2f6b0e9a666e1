#pragma once

// An axis-aligned rectangle of the flow plane: minimum corner, then maximum corner.
struct Rect {
  double minX = 0.0;
  double minY = 0.0;
  double maxX = 0.0;
  double maxY = 0.0;
};

// The two orders in which records store a rectangle's sides: corner by corner
// (minX, minY, maxX, maxY) or axis by axis (minX, maxX, minY, maxY).
enum class RectOrder { kCorners, kAxes };

// Visits the four sides by name ("minX", ...) in `order`.
template <typename Rectangle, typename Visitor>
void VisitRectSides(Rectangle& rect, RectOrder order, Visitor&& visit) {
  visit("minX", rect.minX);
  if (order == RectOrder::kCorners) {
    visit("minY", rect.minY);
    visit("maxX", rect.maxX);
  } else {
    visit("maxX", rect.maxX);
    visit("minY", rect.minY);
  }
  visit("maxY", rect.maxY);
}
