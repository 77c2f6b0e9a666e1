#pragma once

#include <cstdint>

// Many draws of the envelope's random generator at once. The generator's step is the affine
// map s -> 214013 s + 2531011 (mod 2^32), so any number of steps is again such a map; RandomJump
// holds it. The generator's period is 2^32, so a draw count may wrap around modulo 2^64.
struct RandomJump {
  uint32_t multiplier = 1;
  uint32_t increment = 0;

  // The map of `draws` single draws, built by repeated squaring: O(log draws) compositions.
  static RandomJump Over(uint64_t draws);
  // This jump followed by `next`.
  RandomJump Then(const RandomJump& next) const;
  // The state after the jump from `state`.
  uint32_t Apply(uint32_t state) const { return multiplier * state + increment; }
};
