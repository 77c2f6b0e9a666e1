#pragma once

#include <cstdint>

#include "base/vec2.h"
#include "flow/random_generator.h"
#include "table/table_cell.h"

// Computes blocks of a grid's cells: for each cell, the cell its end point names after the
// out-of-bounds mode, and the end point's status (see CellGrid::Locate).
class CellProducer {
 public:
  virtual ~CellProducer() = default;

  // True when blocks must be computed one after another, in grid order, in one thread
  // (the draws of one cell then depend on those of the cells before it).
  virtual bool Sequential() const = 0;
  // Computes cells [first, first + count) in row-major order into `cells` and returns the end
  // point of the last of them. Unless Sequential, safe to call from several threads at once.
  virtual Vec2 Produce(int64_t first, int32_t count, TableCell* cells) = 0;
  // The generator where computing the first `cells` cells (every cell produced so far, for a
  // Sequential producer), in order and in one thread, leaves it.
  virtual flow::Random RandomAfter(int64_t cells) const = 0;
};
