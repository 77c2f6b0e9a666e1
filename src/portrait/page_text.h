#pragma once

#include <cairo.h>

#include <string>
#include <vector>

// Where the portrait's words go. Drawn by Cairo into a raster page; for an SVG page they are
// kept as runs and become <text> elements, so that the words stay text a reader can select
// and search rather than outlines.
class PageText {
 public:
  explicit PageText(bool asSvgText) : asSvgText_(asSvgText) {}

  // Shows UTF-8 `text` at the current point in the current font and source colour.
  void Show(cairo_t* cr, const std::string& text, double size, bool bold);

  // The kept runs as SVG <text> elements, in page (device) units.
  std::string SvgElements() const;

 private:
  struct Run {
    double x, y, size;
    bool bold;
    double r, g, b;
    std::string text;
  };
  bool asSvgText_;
  std::vector<Run> runs_;
};

// `svg` (Cairo's document) with `elements` placed before its closing tag and every raster
// image drawn pixel for pixel (image-rendering: pixelated) instead of smoothed.
std::string FinishSvg(std::string svg, const std::string& elements);
