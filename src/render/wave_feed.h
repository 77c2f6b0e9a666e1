#pragma once

#include <cstdint>

class SoundSource;

// How the sound of a frame is drawn into the picture.
enum class WaveStyle : int32_t {
  kLine = 0,    // a connected line across the picture, sound upwards
  kDots = 1,    // a 2 x 2 dot every 4 columns at the line's height
  kBand = 2,    // every column filled from the middle to the line
  kCircle = 3,  // a closed ring about the centre whose radius follows the sound
};

// The picture a wave is drawn into: width * height indices, row 0 at the top.
struct WaveCanvas {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// The samples first .. first + count - 1 of `sound` (count at least 1), drawn in `colour`.
// Across the picture, column x shows sample first + x * count / width at height
// height / 2 - sample * (height * 3 / 8) / 32768 (shifts, not divisions, round down).
// The ring takes kCirclePoints samples spread the same way, at radius
// min(w, h) / 4 + sample * (min(w, h) / 6) / 32768. Integer arithmetic only.
void DrawWave(WaveCanvas canvas, WaveStyle style, const SoundSource& sound, int64_t first,
              int64_t count, uint8_t colour);

inline constexpr int32_t kCirclePoints = 360;
