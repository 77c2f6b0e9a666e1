// RandomJump against single draws of the generator, including counts beyond its period.

#include "table/random_jump.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "flow/random_generator.h"

namespace {

uint32_t DrawOneByOne(uint32_t state, uint64_t draws) {
  flow::Random random(state);
  for (uint64_t k = 0; k < draws; ++k) random.Next();
  return random.state();
}

TEST(RandomJumpTest, EqualsTheSameNumberOfSingleDraws) {
  for (uint32_t start : {1u, 0u, 0xFFFFFFFFu, 0x9E3779B9u}) {
    for (uint64_t draws : {0ull, 1ull, 2ull, 3ull, 12ull, 1000ull, 65537ull, 1234567ull}) {
      EXPECT_EQ(RandomJump::Over(draws).Apply(start), DrawOneByOne(start, draws))
          << draws << " draws from " << start;
    }
  }
}

// The period is 2^32: a jump over a multiple of it changes nothing, so a count that wraps
// around modulo 2^64 still lands where the true count would.
TEST(RandomJumpTest, CountsModuloThePeriod) {
  const uint64_t period = uint64_t{1} << 32;
  EXPECT_EQ(RandomJump::Over(period).Apply(12345u), 12345u);
  EXPECT_EQ(RandomJump::Over(5 * period + 7).Apply(1u), DrawOneByOne(1u, 7));
  // 2^64 - 1 draws are one draw short of a whole number of periods.
  EXPECT_EQ(RandomJump::Over(1).Apply(RandomJump::Over(~uint64_t{0}).Apply(77u)), 77u);
}

TEST(RandomJumpTest, JumpsCompose) {
  const RandomJump a = RandomJump::Over(777), b = RandomJump::Over(123456789);
  EXPECT_EQ(a.Then(b).Apply(99u), RandomJump::Over(777 + 123456789).Apply(99u));
  EXPECT_EQ(a.Then(b).Apply(99u), b.Then(a).Apply(99u));
}

}  // namespace
