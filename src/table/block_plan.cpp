/*
 * Fixes the cut once in the constructor; FirstCell and CellCount then work out a block from its
 * number alone, as a row block and a piece within it. At least one of rowsPerBlock_ and
 * piecesPerRow_ stays 1, so the same arithmetic serves both shapes.
 */
#include "table/block_plan.h"

#include <algorithm>

BlockPlan::BlockPlan(int32_t width, int32_t height, bool rowByRow)
    : width_(width), height_(height), pieceCells_(width) {
  if (width > kTargetCells) {
    piecesPerRow_ = (width + kTargetCells - 1) / kTargetCells;
    // Rounding up again evens out the pieces: width 1025 gives 513 and 512 cells, not 1024 and 1.
    pieceCells_ = (width + piecesPerRow_ - 1) / piecesPerRow_;
  } else if (!rowByRow) {
    rowsPerBlock_ = std::min(height, kTargetCells / width);
  }
  const int64_t rowBlocks = (int64_t{height} + rowsPerBlock_ - 1) / rowsPerBlock_;
  blockCount_ = rowBlocks * piecesPerRow_;
  maxCells_ = pieceCells_ * rowsPerBlock_;
}

int64_t BlockPlan::FirstCell(int64_t block) const {
  const int64_t rowBlock = block / piecesPerRow_;
  const int64_t piece = block % piecesPerRow_;
  return rowBlock * rowsPerBlock_ * width_ + piece * pieceCells_;
}

int32_t BlockPlan::CellCount(int64_t block) const {
  const int64_t rowBlock = block / piecesPerRow_;
  const int64_t piece = block % piecesPerRow_;
  if (piecesPerRow_ > 1) {
    return static_cast<int32_t>(std::min<int64_t>(pieceCells_, width_ - piece * pieceCells_));
  }
  // The last block takes the rows left over: 7 x 700 has 146 rows to a block and 116 in the fifth.
  const int64_t rows = std::min<int64_t>(rowsPerBlock_, height_ - rowBlock * rowsPerBlock_);
  return static_cast<int32_t>(rows * width_);
}
