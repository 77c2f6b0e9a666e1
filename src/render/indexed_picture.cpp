#include "render/indexed_picture.h"

uint8_t BrightestIndex(const Palette& palette) {
  // Integer Rec. 601 weights, so that ties are decided the same way everywhere.
  auto luminance = [](const Rgb& c) { return 299 * c.r + 587 * c.g + 114 * c.b; };
  std::size_t best = 0;
  for (std::size_t i = 1; i < palette.size(); ++i) {
    if (luminance(palette[i]) > luminance(palette[best])) best = i;
  }
  return static_cast<uint8_t>(best);
}
