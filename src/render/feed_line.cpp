#include "render/feed_line.h"

#include <algorithm>

namespace {

// A triangle wave of period `period` (even, at least 2) and peak `amplitude`: 0 at t = 0,
// rising to amplitude at period / 4, back through 0 to -amplitude at 3 period / 4.
int64_t Triangle(int64_t t, int64_t period, int64_t amplitude) {
  const int64_t phase = ((t % period) + period) % period;
  const int64_t quarter = period / 4 > 0 ? period / 4 : 1;
  if (phase <= quarter) return phase * amplitude / quarter;
  if (phase <= 3 * quarter) return (2 * quarter - phase) * amplitude / quarter;
  return (phase - 4 * quarter) * amplitude / quarter;
}

}  // namespace

void DrawFeedLine(WaveCanvas picture, int64_t frameIndex, uint8_t colour) {
  const int64_t width = picture.width;
  const int64_t height = picture.height;
  const int64_t period = std::max<int64_t>(4, width / 3 / 4 * 4);
  const int64_t amplitude = height / 6;
  const int64_t middle = height / 2;
  const int64_t shift = frameIndex * std::max<int64_t>(1, period / 24);
  int64_t previous = middle + Triangle(-shift, period, amplitude);
  for (int64_t x = 0; x < width; ++x) {
    const int64_t y = middle + Triangle(x - shift, period, amplitude);
    // A vertical run from the last height to this one keeps steep parts connected.
    for (int64_t row = std::min(previous, y); row <= std::max(previous, y); ++row) {
      if (row >= 0 && row < height) {
        picture.pixels[row * width + x] = colour;
      }
    }
    previous = y;
  }
}
