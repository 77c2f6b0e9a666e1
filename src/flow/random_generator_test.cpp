#include "flow/random_generator.h"

#include <gtest/gtest.h>

TEST(RandomGenerator, FirstDrawsFromStateOneFollowThePublishedSequence) {
  flow::SetRandomState(1);
  for (int32_t expected : {41, 18467, 6334, 26500, 19169})
    EXPECT_EQ(flow::NextRandomDraw(), expected);
}

TEST(RandomGenerator, DrawsStayWithinFifteenBitsAcrossWrapAround) {
  flow::SetRandomState(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) {
    int32_t draw = flow::NextRandomDraw();
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, 32767);
  }
  flow::SetRandomState(1);
}
