#pragma once

#include <cstdint>

namespace flow {

inline constexpr uint32_t kRandomMultiplier = 214013u;
inline constexpr uint32_t kRandomIncrement = 2531011u;
// A fresh generator's state, as at the start of every flowtab or pfdtool run.
inline constexpr uint32_t kFreshRandomState = 1u;

// The linear congruential generator that the envelope's random term draws from:
// state = state * 214013 + 2531011 (mod 2^32), draw = (state >> 16) & 0x7FFF.
// A small value handed to whatever draws from it; the compile or trace that owns it decides
// where it starts and what becomes of it afterwards.
class Random {
 public:
  explicit Random(uint32_t state = kFreshRandomState) : state_(state) {}

  // Advances the generator and returns the draw, 0..32767.
  int32_t Next() {
    state_ = state_ * kRandomMultiplier + kRandomIncrement;
    return static_cast<int32_t>((state_ >> 16) & 0x7FFFu);
  }
  // The state, from which Random(state) continues the same sequence.
  uint32_t state() const { return state_; }

 private:
  uint32_t state_;
};

}  // namespace flow
