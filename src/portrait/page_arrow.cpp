/*
 * Fills a triangle whose base lies `size` behind the tip and is 0.9 of `size` wide: a size of 10
 * gives a base 9 wide.
 */
#include "portrait/page_arrow.h"

void DrawArrowHead(cairo_t* cr, const Vec2& tip, const Vec2& direction, double size) {
  if (direction.x == 0.0 && direction.y == 0.0) return;
  const Vec2 back{tip.x - direction.x * size, tip.y - direction.y * size};
  const Vec2 side{-direction.y * size * 0.45, direction.x * size * 0.45};
  cairo_move_to(cr, tip.x, tip.y);
  cairo_line_to(cr, back.x + side.x, back.y + side.y);
  cairo_line_to(cr, back.x - side.x, back.y - side.y);
  cairo_close_path(cr);
  cairo_fill(cr);
}
