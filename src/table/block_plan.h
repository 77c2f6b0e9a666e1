#pragma once

#include <cstdint>

// How a W x H grid is cut into blocks of cells in row-major order. A block is either a run of
// whole rows (narrow grids) or a piece of one row (wide grids), never more than about
// kTargetCells cells, and the cut depends only on the grid, so every thread count computes the
// same blocks. Row by row, a block never holds more than one row.
class BlockPlan {
 public:
  static constexpr int32_t kTargetCells = 1024;

  BlockPlan(int32_t width, int32_t height, bool rowByRow);

  int64_t blockCount() const { return blockCount_; }
  // The largest number of cells in any block.
  int32_t maxCells() const { return maxCells_; }
  // The grid index (row * W + column) of the block's first cell, and its number of cells.
  int64_t FirstCell(int64_t block) const;
  int32_t CellCount(int64_t block) const;

 private:
  int32_t width_;
  int32_t height_;
  int32_t rowsPerBlock_ = 1;
  int32_t piecesPerRow_ = 1;
  int32_t pieceCells_;
  int64_t blockCount_;
  int32_t maxCells_;
};
