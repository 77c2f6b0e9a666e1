/*
 * Draws a slice of sound into a picture of indices, either across its width or as a ring about its
 * centre. Both ways take evenly spread samples, turn each into a position in integers, and join
 * the positions with lines or mark them with dots. Pixels go through one clipped write, so a shape
 * may reach over the edge. What is not drawn on keeps its old index, which lets waves pile up on a
 * picture.
 */
#include "render/wave_feed.h"

#include <algorithm>
#include <cstdlib>

#include "render/sound_source.h"
#include "render/wave_sine.h"

namespace {

void Plot(WaveCanvas canvas, int64_t x, int64_t y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  canvas.pixels[y * canvas.width + x] = colour;
}

// A straight line from (x0, y0) to (x1, y1), both ends included, by Bresenham's steps.
void Line(WaveCanvas canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t colour) {
  const int64_t dx = std::abs(x1 - x0);
  const int64_t dy = -std::abs(y1 - y0);
  const int64_t sx = x0 < x1 ? 1 : -1;
  const int64_t sy = y0 < y1 ? 1 : -1;
  int64_t error = dx + dy;
  for (;;) {
    Plot(canvas, x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    // Both tests must use the error from before this step, since one step may move in x and y
    // together. From (0, 0) to (2, 1) the error starts at 1, both tests pass and (1, 1) follows;
    // then only x moves, to (2, 1).
    const int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// As i stays below `of`, the last sample read is within the slice. With fewer samples than
// positions some repeat: 8 samples over 10 columns give 0, 0, 1, 2, 3, 4, 4, 5, 6, 7.
int64_t Sample(const SoundSource& sound, int64_t first, int64_t count, int64_t i, int64_t of) {
  return sound.At(first + i * count / of);
}

void DrawAcross(WaveCanvas canvas, WaveStyle style, const SoundSource& sound, int64_t first,
                int64_t count, uint8_t colour) {
  const int64_t middle = canvas.height / 2;
  // For height 200 the middle is 100 and the reach 75, so samples 32767 and -32768 land on rows 26
  // and 175.
  const int64_t reach = canvas.height * 3 / 8;
  int64_t previous = 0;
  for (int64_t x = 0; x < canvas.width; ++x) {
    const int64_t y = middle - ((Sample(sound, first, count, x, canvas.width) * reach) >> 15);
    if (style == WaveStyle::kLine) {
      // Column 0 has no column before it, so its line begins and ends at its own height and is one
      // pixel.
      Line(canvas, x, x == 0 ? y : previous, x, y, colour);
    } else if (style == WaveStyle::kBand) {
      Line(canvas, x, middle, x, y, colour);
    } else if (x % 4 == 0) {
      // d counts through the 2 x 2 block, d % 2 giving the column and d / 2 the row, with (x, y)
      // at its top left.
      for (int64_t d = 0; d < 4; ++d) Plot(canvas, x + d % 2, y + d / 2, colour);
    }
    previous = y;
  }
}

void DrawRing(WaveCanvas canvas, const SoundSource& sound, int64_t first, int64_t count,
              uint8_t colour) {
  const int64_t side = std::min(canvas.width, canvas.height);
  // A quarter plus a sixth is less than half the side, so the loudest sound stays inside the
  // picture: for side 24 the radius runs from 2 to 9.
  const int64_t base = side / 4;
  const int64_t reach = side / 6;
  int64_t startX = 0, startY = 0, lastX = 0, lastY = 0;
  for (int64_t i = 0; i < kCirclePoints; ++i) {
    const int64_t radius = base + ((Sample(sound, first, count, i, kCirclePoints) * reach) >> 15);
    const int64_t phase = i * 65536 / kCirclePoints;
    // Sine and cosine are scaled to 16384, which the shift by 14 takes out again. Subtracting in y
    // makes the ring run anticlockwise from the right.
    const int64_t x = canvas.width / 2 + ((radius * WaveCosine(phase)) >> 14);
    const int64_t y = canvas.height / 2 - ((radius * WaveSine(phase)) >> 14);
    if (i == 0) {
      startX = x;
      startY = y;
    } else {
      Line(canvas, lastX, lastY, x, y, colour);
    }
    lastX = x;
    lastY = y;
  }
  // The last point is one step short of a full turn, so this line closes the ring.
  Line(canvas, lastX, lastY, startX, startY, colour);
}

}  // namespace

void DrawWave(WaveCanvas canvas, WaveStyle style, const SoundSource& sound, int64_t first,
              int64_t count, uint8_t colour) {
  if (style == WaveStyle::kCircle) {
    DrawRing(canvas, sound, first, count, colour);
  } else {
    DrawAcross(canvas, style, sound, first, count, colour);
  }
}
