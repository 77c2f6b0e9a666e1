#include "table/block_scheduler.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "table/worker_placement.h"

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

// The shared state of a threaded run: a ring of places for the blocks in flight, the next
// block to start and the number delivered. Block b goes to place b % size and may start once
// b < delivered + size. The result buffers circulate: a block takes a spare one (one is made
// when none is spare) and its delivery hands it back, so a run makes about as many as blocks are
// computed at once, by the threads that first need them, not one per place up front.
// The calling thread and the workers share it, and whichever lets go of it last frees it: the
// calling thread returns once no block is being computed, without waiting for the workers to
// end (on a virtual machine a thread's end costs up to a millisecond, and one still being
// started may come later still). A worker that finds the run over touches nothing else.
class Window {
 public:
  // `threads`: the threads that will compute, the calling one included; as many buffers are
  // made at once, in the calling thread.
  Window(const BlockPlan& plan, int64_t size, int64_t threads, WorkerPlacement placement)
      : plan_(plan),
        places_(static_cast<std::size_t>(size)),
        threads_(threads),
        placement_(std::move(placement)) {
    for (int64_t k = 0; k < std::min(size, threads); ++k) spare_.push_back(NewResult());
  }

  // Where the workers start.
  const WorkerPlacement& placement() const { return placement_; }

  // Whether blocks are left to start: starting another worker is still of use.
  bool Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    return Left();
  }

  // Worker threads: start blocks until none is left or the run stops.
  void Work(BlockWork& work) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++running_;
    for (;;) {
      if (Left() && !Startable()) {
        ++waiting_;
        roomy_.wait(lock, [&] { return !Left() || Startable(); });
        --waiting_;
      }
      if (!Left()) return;
      ComputeNext(work, lock);
    }
  }

  // The calling thread: delivers blocks in order, computing blocks itself while the next one
  // to deliver is not ready; returns how many it delivered.
  int64_t Deliver(BlockWork& work) {
    for (int64_t block = 0; block < plan_.blockCount(); ++block) {
      std::unique_ptr<BlockResult> result;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!Place(block)) {
          if (Startable() && !LeavesTailToWorkers()) {
            ComputeNext(work, lock);
          } else {
            computed_.wait(lock, [&] { return Place(block) != nullptr; });
          }
        }
        result = std::move(Place(block));
      }
      const bool more = work.Deliver(block, *result);
      bool wake;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(result));
        delivered_ = block + 1;
        stopped_ = !more;
        wake = WakeWorkers();
      }
      if (more) {
        if (wake) roomy_.notify_all();
      } else {
        roomy_.notify_all();
        return block + 1;
      }
    }
    return plan_.blockCount();
  }

  // Ends the run: no block starts any more; returns once none is being computed, after which
  // no worker calls the work again.
  void Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopped_ = true;
    roomy_.notify_all();
    idle_.wait(lock, [&] { return computing_ == 0; });
  }

 private:
  std::unique_ptr<BlockResult> NewResult() const {
    auto result = std::make_unique<BlockResult>();
    result->cells.resize(static_cast<std::size_t>(plan_.maxCells()));
    return result;
  }
  int64_t Size() const { return static_cast<int64_t>(places_.size()); }
  std::unique_ptr<BlockResult>& Place(int64_t block) {
    return places_[static_cast<std::size_t>(block % Size())];
  }
  // The run goes on and blocks are left to start (with the lock held).
  bool Left() const { return !stopped_ && next_ < plan_.blockCount(); }
  // Whether the calling thread should leave the blocks still to start to the workers (with the
  // lock held): once a worker runs and no more are left than two for each thread. A block the
  // calling thread took then would hold up every delivery behind it, and writing those rows
  // out is what the end of the run waits for.
  bool LeavesTailToWorkers() const {
    return running_ > 0 && plan_.blockCount() - next_ <= 2 * threads_;
  }
  // Whether the workers waiting for a free place should be woken now (with the lock held): once
  // a quarter of the window is free, all at once, rather than one per delivered block. Waking a
  // thread is a system call, and on a virtual machine it can cost more than delivering a block,
  // so that one wake per block made the delivering thread the bottleneck of large tables.
  bool WakeWorkers() const {
    if (waiting_ == 0) return false;
    const int64_t free = delivered_ + Size() - next_;
    return !Left() || free >= std::max<int64_t>(Size() / 4, 1);
  }
  // A block may start: one is left, its place is free and a buffer is spare or may be made.
  bool Startable() const {
    return Left() && next_ < delivered_ + Size() && (!spare_.empty() || growable_);
  }

  // Takes the next block and a spare buffer, computes the block with the lock released and
  // puts it in its place; where no buffer is spare, makes one instead.
  void ComputeNext(BlockWork& work, std::unique_lock<std::mutex>& lock) {
    if (spare_.empty()) {
      MakeSpare(lock);
      return;
    }
    const int64_t block = next_++;
    std::unique_ptr<BlockResult> result = std::move(spare_.back());
    spare_.pop_back();
    ++computing_;
    lock.unlock();
    work.Compute(block, *result);
    lock.lock();
    Place(block) = std::move(result);
    if (--computing_ == 0) idle_.notify_all();
    if (block == delivered_) computed_.notify_one();
  }

  // Makes one more buffer with the lock released. When memory runs out the run goes on with
  // the buffers it has: the calling thread made one for every thread.
  void MakeSpare(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::unique_ptr<BlockResult> result;
    try {
      result = NewResult();
    } catch (const std::bad_alloc&) {
    }
    lock.lock();
    if (result) {
      spare_.push_back(std::move(result));
    } else {
      growable_ = false;
    }
  }

  const BlockPlan plan_;
  std::vector<std::unique_ptr<BlockResult>> places_;
  std::vector<std::unique_ptr<BlockResult>> spare_;
  std::mutex mutex_;
  std::condition_variable roomy_;
  std::condition_variable computed_;
  std::condition_variable idle_;
  int64_t next_ = 0;
  int64_t delivered_ = 0;
  int64_t computing_ = 0;
  // Workers waiting on roomy_.
  int64_t waiting_ = 0;
  // The threads that compute, the calling one included, and the workers that have begun.
  const int64_t threads_;
  int64_t running_ = 0;
  const WorkerPlacement placement_;
  bool stopped_ = false;
  bool growable_ = true;
};

void StartWorkers(const std::shared_ptr<Window>& window, BlockWork* work, int64_t parent,
                  int64_t count);

// What a worker thread is started with; the thread owns it.
struct WorkerStart {
  std::shared_ptr<Window> window;
  BlockWork* work;
  int64_t index;
  int64_t count;
};

// A worker's whole life: it starts its part of the tree before it leaves the processor it was
// started on, then computes blocks until none is left.
void* RunWorker(void* argument) {
  const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
  StartWorkers(start->window, start->work, start->index, start->count);
  start->window->placement().Release();
  start->window->Work(*start->work);
  return nullptr;
}

// Starts the workers that thread `parent` of `count` starts. The threads start as a tree, so
// that none starts more than two and the calling thread gets to its own blocks at once: thread
// 0 (the calling one) starts 1 and 2, thread k starts 2k + 1 and 2k + 2, placed as the window
// says (WorkerPlacement). None is started once no block is left, and a thread the system refuses
// leaves its part of the tree out.
void StartWorkers(const std::shared_ptr<Window>& window, BlockWork* work, int64_t parent,
                  int64_t count) {
  for (int64_t child = 2 * parent + 1; child <= 2 * parent + 2; ++child) {
    if (child >= count || !window->Open()) return;
    std::unique_ptr<WorkerStart> start;
    try {
      start = std::make_unique<WorkerStart>(WorkerStart{window, work, child, count});
    } catch (const std::bad_alloc&) {
      return;
    }
    if (!window->placement().StartDetached(child, RunWorker, start.get())) return;
    // The thread owns it now.
    (void)start.release();
  }
}

// Finishes the run however the calling thread leaves it.
class FinishedRun {
 public:
  explicit FinishedRun(Window& window) : window_(window) {}
  ~FinishedRun() { window_.Finish(); }
  FinishedRun(const FinishedRun&) = delete;
  FinishedRun& operator=(const FinishedRun&) = delete;

 private:
  Window& window_;
};

}  // namespace

int64_t RunBlocks(const BlockPlan& plan, int32_t threads, BlockWork& work) {
  const int64_t workers = std::min<int64_t>(threads, plan.blockCount());
  if (workers <= 1) return RunInline(plan, work);
  const int64_t size = std::min({kWindowPerThread * workers, kMaxWindow, plan.blockCount()});
  const int64_t count = std::min(workers, size);
  const auto window =
      std::make_shared<Window>(plan, size, count, WorkerPlacement::ForThisMachine());
  FinishedRun finished(*window);
  // The calling thread computes too: it is thread 0 of the `threads`.
  StartWorkers(window, &work, 0, count);
  return window->Deliver(work);
}
