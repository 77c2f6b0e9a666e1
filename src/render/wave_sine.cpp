/*
 * Evaluates one parabola over half a turn and flips its sign for the other half.
 */
#include "render/wave_sine.h"

int32_t WaveSine(int64_t phase) {
  const auto turn = static_cast<int32_t>(phase & 0xFFFF);
  const int32_t half = turn & 0x7FFF;
  // The product peaks at 2^28, for half = 16384, and so fits 32 bits.
  const int32_t arch = (half * (32768 - half)) >> 14;
  return turn < 32768 ? arch : -arch;
}

int32_t WaveCosine(int64_t phase) { return WaveSine(phase + 16384); }
