#pragma once

// An axis-aligned rectangle of the flow plane: minimum corner, then maximum corner.
struct Rect {
  double minX = 0.0;
  double minY = 0.0;
  double maxX = 0.0;
  double maxY = 0.0;
};
