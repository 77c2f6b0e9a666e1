/*
 * Builds the affine map of many generator draws by repeated squaring, with uint32_t wraparound
 * serving as the modulus.
 */
#include "table/random_jump.h"

#include "flow/random_generator.h"

RandomJump RandomJump::Over(uint64_t draws) {
  RandomJump total;
  RandomJump power{flow::kRandomMultiplier, flow::kRandomIncrement};
  for (; draws != 0; draws >>= 1) {
    // For 5 draws, binary 101, this composes the 1-draw and the 4-draw maps.
    if ((draws & 1u) != 0) total = total.Then(power);
    power = power.Then(power);
  }
  return total;
}

RandomJump RandomJump::Then(const RandomJump& next) const {
  return RandomJump{next.multiplier * multiplier, next.multiplier * increment + next.increment};
}
