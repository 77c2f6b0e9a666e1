#pragma once

#include <string>
#include <vector>

// The <path> elements of an SVG file as plain geometry: their style text and the points of
// their "d" data (end and control points alike, in page units), and whether the data closes
// a sub-path ("Z"). Enough to find a drawing's shapes by colour and test where they are.
struct SvgPoint {
  double x = 0.0;
  double y = 0.0;
};

struct SvgPath {
  std::string style;
  std::vector<SvgPoint> points;
  bool closed = false;
  bool inClipPath = false;  // the path belongs to a <clipPath>

  bool Has(const std::string& styleText) const {
    return style.find(styleText) != std::string::npos;
  }
};

std::vector<SvgPath> ReadSvgPaths(const std::string& svg);

// The winding number of the closed polygon `points` about (x, y): non-zero when it goes round it.
int WindingNumber(const std::vector<SvgPoint>& points, double x, double y);
