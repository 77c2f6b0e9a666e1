// Which vector path runs for a request: the baseline ones always as asked, a wider one as asked
// or else the widest this processor has, and never the scalar path unasked.

#include "table/lane_path.h"

#include <gtest/gtest.h>

namespace {

TEST(LanePathTest, BaselinePathsRunAsAsked) {
  EXPECT_EQ(AvailableVectorPath(VectorPath::kScalar), VectorPath::kScalar);
  EXPECT_EQ(AvailableVectorPath(VectorPath::kSse2), VectorPath::kSse2);
}

TEST(LanePathTest, AWiderPathFallsBackToTheWidestThereIs) {
  const VectorPath avx2 = AvailableVectorPath(VectorPath::kAvx2);
  EXPECT_TRUE(avx2 == VectorPath::kAvx2 || avx2 == VectorPath::kSse2);
  // Without AVX-512 the AVX2 answer; a processor without AVX2 has no AVX-512 either.
  const VectorPath avx512 = AvailableVectorPath(VectorPath::kAvx512);
  EXPECT_TRUE(avx512 == VectorPath::kAvx512 || avx512 == avx2);
  // Unasked, the widest of them.
  EXPECT_EQ(AvailableVectorPath(VectorPath::kWidest), avx512);
}

}  // namespace
