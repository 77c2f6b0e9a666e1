#pragma once

#include <cstdint>

// How the picture dims between frames.
enum class FadeMode : int32_t {
  kNone = 0,   // indices stay as they are
  kDecay = 1,  // every index less `decay`, not below 0
  kBlur = 2,   // the mean of a pixel and its four neighbours, then the decay
};

inline constexpr int32_t kMaxDecay = 64;

// Index `value` less `decay` (0 .. kMaxDecay), not below 0.
inline uint8_t Decayed(int32_t value, int32_t decay) {
  return static_cast<uint8_t>(value > decay ? value - decay : 0);
}

// The blur of `from` into `to` (width * height each, not overlapping): pixel p becomes
// (4 p + up + down + left + right) / 8 rounded down, a neighbour outside the picture counting
// as p itself, then Decayed by `decay`.
void BlurPicture(const uint8_t* from, uint8_t* to, int32_t width, int32_t height, int32_t decay);
