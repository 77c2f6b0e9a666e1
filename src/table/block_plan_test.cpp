// BlockPlan: every cell exactly once and in order, blocks of bounded size made of whole rows
// or of pieces of one row, and one row per block when asked.

#include "table/block_plan.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PlanCase {
  int32_t width;
  int32_t height;
  bool rowByRow;
};

TEST(BlockPlanTest, CoversTheGridInOrderWithBlocksOfWholeRowsOrOfOneRow) {
  const int32_t target = BlockPlan::kTargetCells;
  // The widths lie on both sides of the target: 1024 still fits one row to a block, 1025 splits
  // into 513 and 512, and 3071 into 1024, 1024 and 1023. At width 513 a second row would exceed
  // the target, so each block holds one.
  const PlanCase cases[] = {
      {1, 1, false},     {1, 65535, false},  {7, 700, false},        {320, 204, false},
      {640, 480, true},  {target, 3, false}, {target + 1, 2, false}, {3 * target - 1, 2, false},
      {65535, 3, false}, {65535, 2, true},   {13, 5, true},          {target / 2 + 1, 9, false},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << (c.rowByRow ? " row by row" : ""));
    const BlockPlan plan(c.width, c.height, c.rowByRow);
    int64_t next = 0;
    int32_t largest = 0;
    for (int64_t block = 0; block < plan.blockCount(); ++block) {
      const int64_t first = plan.FirstCell(block);
      const int32_t count = plan.CellCount(block);
      // Starting exactly where the previous block ended rules out both gaps and overlaps.
      ASSERT_EQ(first, next) << "block " << block;
      ASSERT_GT(count, 0);
      const bool wholeRows = first % c.width == 0 && count % c.width == 0;
      // Compares the rows of the first and last cell; without the - 1, a block ending at a row's
      // end would seem to cross into the next.
      const bool insideOneRow = first / c.width == (first + count - 1) / c.width;
      ASSERT_TRUE(wholeRows || insideOneRow) << "block " << block << " crosses a row boundary";
      if (c.rowByRow) {
        ASSERT_TRUE(insideOneRow) << "block " << block;
      }
      largest = count > largest ? count : largest;
      next = first + count;
    }
    EXPECT_EQ(next, int64_t{c.width} * c.height);
    // Some block must reach maxCells(), so the bound is exact and not merely large enough.
    EXPECT_EQ(largest, plan.maxCells());
    EXPECT_LE(largest, c.width > target ? target : (c.rowByRow ? c.width : target));
  }
}

}  // namespace
