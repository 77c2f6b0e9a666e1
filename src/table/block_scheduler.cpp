#include "table/block_scheduler.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Blocks in flight per thread, and at most in all (each holds up to BlockPlan::kTargetCells
// cells, 12 KB). A wide window lets the other threads run on while one is held up (preempted,
// or on a slow block) with the next block to deliver.
constexpr int64_t kWindowPerThread = 32;
constexpr int64_t kMaxWindow = 512;

int64_t RunInline(const BlockPlan& plan, BlockWork& work) {
  BlockResult result;
  result.cells.resize(static_cast<std::size_t>(plan.maxCells()));
  for (int64_t block = 0; block < plan.blockCount(); ++block) {
    work.Compute(block, result);
    if (!work.Deliver(block, result)) return block + 1;
  }
  return plan.blockCount();
}

// The shared state of a threaded run: a ring of result slots, the next block to start and the
// number delivered. Block b uses slot b % window and may start once b < delivered + window.
class Window {
 public:
  Window(const BlockPlan& plan, int64_t size)
      : plan_(plan),
        slots_(static_cast<std::size_t>(size)),
        ready_(static_cast<std::size_t>(size), false) {
    for (BlockResult& slot : slots_) slot.cells.resize(static_cast<std::size_t>(plan.maxCells()));
  }

  // Worker threads: start blocks until none is left or the run stops.
  void Work(BlockWork& work) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      roomy_.wait(lock, [&] { return stopped_ || next_ == plan_.blockCount() || Startable(); });
      if (stopped_ || next_ == plan_.blockCount()) return;
      ComputeNext(work, lock);
    }
  }

  // The calling thread: delivers blocks in order, computing blocks itself while the next one
  // to deliver is not ready; returns how many it delivered.
  int64_t Deliver(BlockWork& work) {
    for (int64_t block = 0; block < plan_.blockCount(); ++block) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!ready_[Index(block)]) {
          if (Startable()) {
            ComputeNext(work, lock);
          } else {
            computed_.wait(lock, [&] { return ready_[Index(block)]; });
          }
        }
      }
      const bool more = work.Deliver(block, Slot(block));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ready_[Index(block)] = false;
        delivered_ = block + 1;
        stopped_ = !more;
      }
      // One slot came free: one waiting worker can start a block.
      if (more) {
        roomy_.notify_one();
      } else {
        roomy_.notify_all();
        return block + 1;
      }
    }
    return plan_.blockCount();
  }

  // Ends the run early: workers start nothing more.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    roomy_.notify_all();
  }

 private:
  int64_t Size() const { return static_cast<int64_t>(slots_.size()); }
  std::size_t Index(int64_t block) const { return static_cast<std::size_t>(block % Size()); }
  BlockResult& Slot(int64_t block) { return slots_[Index(block)]; }
  bool Startable() const {
    return !stopped_ && next_ < plan_.blockCount() && next_ < delivered_ + Size();
  }

  // Takes the next block, computes it with the lock released and marks it ready.
  void ComputeNext(BlockWork& work, std::unique_lock<std::mutex>& lock) {
    const int64_t block = next_++;
    lock.unlock();
    work.Compute(block, Slot(block));
    lock.lock();
    ready_[Index(block)] = true;
    if (block == delivered_) computed_.notify_one();
  }

  const BlockPlan& plan_;
  std::vector<BlockResult> slots_;
  std::vector<bool> ready_;
  std::mutex mutex_;
  std::condition_variable roomy_;
  std::condition_variable computed_;
  int64_t next_ = 0;
  int64_t delivered_ = 0;
  bool stopped_ = false;
};

// Joins the workers however the delivering thread leaves, stopping them first.
class Workers {
 public:
  explicit Workers(Window& window) : window_(window) {}
  ~Workers() {
    window_.Stop();
    for (std::thread& thread : threads) thread.join();
  }
  std::vector<std::thread> threads;

 private:
  Window& window_;
};

}  // namespace

int64_t RunBlocks(const BlockPlan& plan, int32_t threads, BlockWork& work) {
  const int64_t workers = std::min<int64_t>(threads, plan.blockCount());
  if (workers <= 1) return RunInline(plan, work);
  const int64_t size = std::min({kWindowPerThread * workers, kMaxWindow, plan.blockCount()});
  Window window(plan, size);
  Workers pool(window);
  try {
    // The calling thread computes too: it is one of the `threads`.
    for (int64_t t = 1; t < std::min(workers, size); ++t) {
      pool.threads.emplace_back([&window, &work] { window.Work(work); });
    }
  } catch (const std::system_error&) {
    // The system refused a thread: carry on with those already running (if none, the calling
    // thread computes every block itself).
  }
  return window.Deliver(work);
}
