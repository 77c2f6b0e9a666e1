// RunBlocks: blocks delivered in order on the calling thread whatever the thread count, each
// computed once, every thread asked for computing, and a refused delivery stops the computing.

#include "table/block_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Marks each computed cell with its block, and records the deliveries and their thread.
class RecordingWork : public BlockWork {
 public:
  RecordingWork(const BlockPlan& plan, int64_t stopAt) : plan_(plan), stopAt_(stopAt) {}

  void Compute(int64_t block, BlockResult& result) override {
    ++computed;
    for (int32_t k = 0; k < plan_.CellCount(block); ++k)
      result.cells[static_cast<std::size_t>(k)].column = static_cast<int32_t>(block);
    result.lastEnd = Vec2{static_cast<double>(block), 0.0};
  }

  bool Deliver(int64_t block, const BlockResult& result) override {
    bool intact = result.lastEnd.x == static_cast<double>(block);
    for (int32_t k = 0; k < plan_.CellCount(block); ++k)
      intact = intact && result.cells[static_cast<std::size_t>(k)].column == block;
    delivered.push_back(intact ? block : -1);
    otherThread = otherThread || std::this_thread::get_id() != caller;
    return block != stopAt_;
  }

  std::atomic<int64_t> computed{0};
  std::vector<int64_t> delivered;
  bool otherThread = false;
  const std::thread::id caller = std::this_thread::get_id();

 private:
  const BlockPlan& plan_;
  int64_t stopAt_;
};

TEST(RunBlocksTest, DeliversEveryBlockOnceInOrderOnTheCallingThread) {
  const BlockPlan plan(5, 3000, false);  // narrow rows: many rows to a block
  for (int32_t threads : {1, 2, 3, 8, 64}) {
    RecordingWork work(plan, -1);
    EXPECT_EQ(RunBlocks(plan, threads, work), plan.blockCount()) << threads << " threads";
    std::vector<int64_t> expected(static_cast<std::size_t>(plan.blockCount()));
    for (int64_t b = 0; b < plan.blockCount(); ++b) expected[static_cast<std::size_t>(b)] = b;
    EXPECT_EQ(work.delivered, expected) << threads << " threads";
    EXPECT_EQ(work.computed.load(), plan.blockCount());
    EXPECT_FALSE(work.otherThread);
  }
}

// Stopped at block 10 of 6400, the workers start only the blocks their window allows (a few
// hundred at the most), not the rest of the grid.
TEST(RunBlocksTest, StopsComputingWhenADeliveryIsRefused) {
  const BlockPlan plan(65535, 100, false);  // 64 pieces to a row
  for (int32_t threads : {1, 4, 15}) {
    RecordingWork work(plan, 10);
    EXPECT_EQ(RunBlocks(plan, threads, work), 11) << threads << " threads";
    EXPECT_EQ(work.delivered.size(), 11u);
    EXPECT_EQ(work.delivered.back(), 10);
    EXPECT_LT(work.computed.load(), plan.blockCount() / 8) << threads << " threads";
  }
}

// Holds each of the first `threads` blocks until that many are being computed at once: the run
// gets past them only when every thread asked for is computing (the calling one among them).
class GatheringWork : public BlockWork {
 public:
  explicit GatheringWork(int32_t threads) : threads_(threads) {}

  void Compute(int64_t block, BlockResult& result) override {
    if (block < threads_) {
      std::unique_lock<std::mutex> lock(mutex_);
      threadsSeen.insert(std::this_thread::get_id());
      ++gathered_;
      all_.notify_all();
      all_.wait(lock, [&] { return gathered_ >= threads_; });
    }
    result.lastEnd = Vec2{static_cast<double>(block), 0.0};
  }
  bool Deliver(int64_t block, const BlockResult& result) override {
    inOrder = inOrder && result.lastEnd.x == static_cast<double>(block);
    return true;
  }

  std::set<std::thread::id> threadsSeen;
  bool inOrder = true;

 private:
  int32_t threads_;
  std::mutex mutex_;
  std::condition_variable all_;
  int32_t gathered_ = 0;
};

TEST(RunBlocksTest, StartsEveryThreadAskedForWhileBlocksAreLeft) {
  const BlockPlan plan(1000, 300, false);  // a row to a block
  for (int32_t threads : {2, 3, 7, 15, 32}) {
    GatheringWork work(threads);
    EXPECT_EQ(RunBlocks(plan, threads, work), plan.blockCount());
    EXPECT_EQ(work.threadsSeen.size(), static_cast<std::size_t>(threads)) << threads << " threads";
    EXPECT_TRUE(work.inOrder);
  }
}

// The first delivery is held until the workers have filled the window and gone to wait for
// room; each block then takes a while. The workers must be woken again as blocks are delivered:
// left asleep, they would leave the rest of the grid to the calling thread.
class HeldFirstDelivery : public BlockWork {
 public:
  void Compute(int64_t block, BlockResult& result) override {
    ++started;
    if (block > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (std::this_thread::get_id() != caller_) ++byWorkers;
    result.lastEnd = Vec2{static_cast<double>(block), 0.0};
  }
  bool Deliver(int64_t block, const BlockResult& result) override {
    if (block == 0) {
      while (started.load() < kWindow) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      startedWhileHeld = started.load();
      byWorkers = 0;
    }
    inOrder = inOrder && result.lastEnd.x == static_cast<double>(block);
    return true;
  }

  // The window of a four-thread run: 32 blocks a thread.
  static constexpr int64_t kWindow = 128;
  std::atomic<int64_t> started{0};
  std::atomic<int64_t> byWorkers{0};
  int64_t startedWhileHeld = 0;
  bool inOrder = true;

 private:
  const std::thread::id caller_ = std::this_thread::get_id();
};

TEST(RunBlocksTest, WorkersWaitingForRoomAreWokenAsBlocksAreDelivered) {
  const BlockPlan plan(1000, 640, false);  // a row to a block
  HeldFirstDelivery work;
  EXPECT_EQ(RunBlocks(plan, 4, work), plan.blockCount());
  EXPECT_TRUE(work.inOrder);
  EXPECT_EQ(work.startedWhileHeld, HeldFirstDelivery::kWindow) << "the window held the workers";
  EXPECT_GT(work.byWorkers.load(), plan.blockCount() / 4) << "blocks computed by the workers after";
}

}  // namespace
