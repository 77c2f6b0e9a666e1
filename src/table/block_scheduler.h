#pragma once

#include <cstdint>
#include <vector>

#include "base/vec2.h"
#include "table/block_plan.h"
#include "table/table_cell.h"

// The cells of one computed block and the end point of its last cell.
struct BlockResult {
  std::vector<TableCell> cells;
  Vec2 lastEnd;
};

// The two halves of a compilation's work: computing a block (from any thread) and taking the
// computed blocks in order (always from the thread that runs the scheduler).
class BlockWork {
 public:
  virtual ~BlockWork() = default;
  // Fills result.cells[0 .. CellCount(block)) and result.lastEnd. Must be safe to call from
  // several threads at once for different blocks when more than one thread is used.
  virtual void Compute(int64_t block, BlockResult& result) = 0;
  // Takes block `block`; false stops the run: no further block is taken or started.
  virtual bool Deliver(int64_t block, const BlockResult& result) = 0;
};

// Runs a plan's blocks: with one thread, computes and delivers them in turn in the calling
// thread; with N, computes them on N - 1 worker threads and the calling thread, which also
// delivers them in block order. At most a fixed window of blocks is in flight (computed or
// being computed but not yet delivered), so memory stays bounded whatever the grid size.
// Returns the number of blocks delivered, counting a delivery that stopped the run, once no
// block is being computed: `work` is not called again, and the workers end on their own.
int64_t RunBlocks(const BlockPlan& plan, int32_t threads, BlockWork& work);
