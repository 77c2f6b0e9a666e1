#pragma once

#include <cstdint>

// The process-wide linear congruential generator that the envelope's random term draws from:
// state = state * 214013 + 2531011 (mod 2^32), draw = (state >> 16) & 0x7FFF.
// The state starts at 1; nothing in the program reseeds it.
namespace flow {

inline constexpr uint32_t kRandomMultiplier = 214013u;
inline constexpr uint32_t kRandomIncrement = 2531011u;

// Advances `state` by one draw and returns the draw, 0..32767: the generator's step on a state
// held elsewhere (the table engine keeps one per cell group).
inline int32_t AdvanceRandom(uint32_t& state) {
  state = state * kRandomMultiplier + kRandomIncrement;
  return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

// Advances the generator and returns the next draw, 0..32767.
int32_t NextRandomDraw();

// Test seam: the current state, and a way to put it back (to 1 for a fresh run).
uint32_t RandomState();
void SetRandomState(uint32_t state);

}  // namespace flow
