/*
 * Cuts a grid of cells into blocks, has a producer compute them and passes the cells to a sink row
 * by row. RunTableEngine picks the producer, plans the blocks and the thread count, and gives
 * RunBlocks a RowDelivery, whose Compute fills a block's result and whose Deliver splits it into
 * rows. Deliver alone advances the row counters, from which completeness and the final generator
 * state are derived afterwards.
 */
#include "table/table_engine.h"

#include <algorithm>
#include <memory>

#include "table/block_plan.h"
#include "table/block_scheduler.h"
#include "table/cell_grid.h"
#include "table/cell_vector_sink.h"
#include "table/field_kernel.h"
#include "table/kernel_producer.h"
#include "table/reference_producer.h"

namespace {

// Computes blocks with a producer and hands their rows to the sink in order, reporting
// each row written; remembers how far it got.
class RowDelivery : public BlockWork {
 public:
  RowDelivery(CellProducer& producer, const BlockPlan& plan, int32_t width, int32_t height,
              TableSink& sink, TableProgress& progress)
      : producer_(producer),
        plan_(plan),
        width_(width),
        height_(height),
        sink_(sink),
        progress_(progress) {}

  void Compute(int64_t block, BlockResult& result) override {
    result.lastEnd =
        producer_.Produce(plan_.FirstCell(block), plan_.CellCount(block), result.cells.data());
  }

  bool Deliver(int64_t block, const BlockResult& result) override {
    outcome.computedAny = true;
    outcome.lastPoint = result.lastEnd;
    const int64_t first = plan_.FirstCell(block);
    const int32_t count = plan_.CellCount(block);
    // Splits the block at row ends: with width 1500, a block of 2000 cells from cell 1000 gives
    // 500 cells of row 0, then 1500 of row 1. A piece that stops short of the row's end leaves the
    // row open for a later block, so blocks must arrive in order.
    for (int32_t offset = 0; offset < count;) {
      const int32_t row = static_cast<int32_t>((first + offset) / width_);
      const int32_t column = static_cast<int32_t>((first + offset) % width_);
      const int32_t n = std::min(count - offset, width_ - column);
      sink_.PutCells(
          row, column,
          std::span<const TableCell>(result.cells.data() + offset, static_cast<std::size_t>(n)));
      offset += n;
      if (column + n < width_) continue;
      // Counted before the write, because a row that fails has still used its random draws.
      rowsComputed = row + 1;
      if (!sink_.FinishRow(row)) return false;
      rowsWritten = row + 1;
      progress_.RowWritten(rowsWritten, height_);
    }
    return true;
  }

  EngineOutcome outcome;
  // Rows handed to the sink (a row whose write failed included), and rows written.
  int32_t rowsComputed = 0;
  int32_t rowsWritten = 0;

 private:
  CellProducer& producer_;
  const BlockPlan& plan_;
  int32_t width_;
  int32_t height_;
  TableSink& sink_;
  TableProgress& progress_;
};

}  // namespace

EngineOutcome RunTableEngine(const ElementSet& elements, const CompileSettings& settings,
                             const CellMapping& mapping, TableSink& sink, TableProgress& progress,
                             const EngineOptions& options, flow::Random random) {
  if (!sink.Begin()) return EngineOutcome{false, false, Vec2{}, random};
  const CellGrid grid(settings.domain, mapping);
  // Declared before the producer built on it, so it is destroyed after it.
  std::unique_ptr<FieldKernel> kernel;
  std::unique_ptr<CellProducer> producer;
  // Stays 0 for the reference kernel, which therefore gets one thread unless workPerThread is not
  // positive.
  double workPerCell = 0.0;
  if (options.kernel == TableKernel::kReference) {
    producer = std::make_unique<ReferenceProducer>(elements, settings, grid, random);
  } else {
    kernel = std::make_unique<FieldKernel>(elements);
    auto flat = std::make_unique<KernelProducer>(*kernel, settings, grid, random, options.vectors);
    workPerCell = flat->WorkPerCell();
    producer = std::move(flat);
  }
  const bool sequential = producer->Sequential();
  const BlockPlan plan(grid.width(), grid.height(), sequential);
  RowDelivery delivery(*producer, plan, grid.width(), grid.height(), sink, progress);
  const double work = workPerCell * static_cast<double>(grid.cellCount());
  RunBlocks(plan, sequential ? 1 : ThreadsWorthStarting(work, options), delivery);
  // If row 4 of a grid 9 wide fails, this asks for the state after 5 * 9 = 45 cells.
  delivery.outcome.random = producer->RandomAfter(int64_t{delivery.rowsComputed} * grid.width());
  delivery.outcome.complete = delivery.rowsWritten == grid.height();
  if (delivery.outcome.complete) progress.Finished();
  return delivery.outcome;
}

int32_t ThreadsWorthStarting(double work, const EngineOptions& options) {
  const int32_t asked = std::max(options.threads, 1);
  // The negated comparisons also catch NaN: here it gives the threads asked for, below it gives
  // one.
  if (!(options.workPerThread > 0.0)) return asked;
  const double worth = work / options.workPerThread;
  if (!(worth >= 1.0)) return 1;
  // Compared before the cast, since a huge quotient would not fit an int32_t; 299 / 100 = 2.99
  // truncates to 2.
  return worth >= asked ? asked : static_cast<int32_t>(worth);
}

std::vector<TableCell> CompileCells(const ElementSet& elements, const CompileSettings& settings,
                                    const CellMapping& mapping, const EngineOptions& options,
                                    flow::Random& random) {
  CellVectorSink sink;
  sink.cells.reserve(static_cast<std::size_t>(int64_t{mapping.width} * mapping.height));
  SilentProgress progress;
  random = RunTableEngine(elements, settings, mapping, sink, progress, options, random).random;
  // A member of a local is not moved implicitly; without std::move the cells would be copied.
  return std::move(sink.cells);
}
