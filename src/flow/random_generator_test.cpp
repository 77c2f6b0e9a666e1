#include "flow/random_generator.h"

#include <gtest/gtest.h>

TEST(RandomGenerator, FirstDrawsFromStateOneFollowThePublishedSequence) {
  flow::Random random;
  for (int32_t expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(random.Next(), expected);
}

TEST(RandomGenerator, DrawsStayWithinFifteenBitsAcrossWrapAround) {
  flow::Random random(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) {
    int32_t draw = random.Next();
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, 32767);
  }
}

// A generator made from another's state continues its sequence: that is how a compile hands its
// generator back.
TEST(RandomGenerator, StateResumesTheSequence) {
  flow::Random first;
  for (int i = 0; i < 7; ++i) first.Next();
  flow::Random resumed(first.state());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(resumed.Next(), first.Next());
}
