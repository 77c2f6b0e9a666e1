// WorkerPlacement: bound, each worker starts on a processor of its own, in the listed order and
// round again past the end, and Release gives it back every processor the caller had; workers
// start unbound where other tasks run; the running count read from the system's load line.

#include "table/worker_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// What a started thread saw of its own binding, before and after it let go of it.
struct Seen {
  const WorkerPlacement* placement = nullptr;
  cpu_set_t before{};
  int cpu = -1;
  cpu_set_t after{};
  std::atomic<bool> done{false};
};

void* Observe(void* argument) {
  auto* seen = static_cast<Seen*>(argument);
  (void)sched_getaffinity(0, sizeof seen->before, &seen->before);
  seen->cpu = sched_getcpu();
  seen->placement->Release();
  (void)sched_getaffinity(0, sizeof seen->after, &seen->after);
  seen->done.store(true, std::memory_order_release);
  return nullptr;
}

void WaitFor(const Seen& seen) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!seen.done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(seen.done.load(std::memory_order_acquire)) << "the thread never ran";
}

cpu_set_t Only(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(static_cast<std::size_t>(cpu), &set);
  return set;
}

TEST(WorkerPlacementTest, ListsEveryAllowedProcessorOnce) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  // Held on one processor, the caller knows which one is its own.
  std::vector<int> expected;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(static_cast<std::size_t>(cpu), &allowed)) expected.push_back(cpu);
  ASSERT_FALSE(expected.empty());
  const int own = expected.front();
  const cpu_set_t one = Only(own);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const WorkerPlacement placement = WorkerPlacement::Bound();
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  // Built while held to one processor, it lists only that one.
  EXPECT_EQ(placement.processors(), std::vector<int>{own});

  const WorkerPlacement free = WorkerPlacement::Bound();
  std::vector<int> listed = free.processors();
  ASSERT_EQ(listed.size(), expected.size());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);
}

TEST(WorkerPlacementTest, StartsEachWorkerOnItsProcessorAndReleaseFreesIt) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const WorkerPlacement placement = WorkerPlacement::Bound();
  const std::vector<int>& processors = placement.processors();
  ASSERT_FALSE(processors.empty());
  // One worker more than there are processors: the last goes round to the first again.
  const auto workers = static_cast<int64_t>(processors.size()) + 1;
  std::vector<Seen> seen(static_cast<std::size_t>(workers));
  for (int64_t worker = 1; worker <= workers; ++worker) {
    Seen& record = seen[static_cast<std::size_t>(worker - 1)];
    record.placement = &placement;
    ASSERT_TRUE(placement.StartDetached(worker, Observe, &record));
  }
  for (int64_t worker = 1; worker <= workers; ++worker) {
    const Seen& record = seen[static_cast<std::size_t>(worker - 1)];
    WaitFor(record);
    const int cpu = processors[static_cast<std::size_t>(worker - 1) % processors.size()];
    const cpu_set_t one = Only(cpu);
    EXPECT_TRUE(CPU_EQUAL(&record.before, &one)) << "worker " << worker << " not bound to " << cpu;
    EXPECT_EQ(record.cpu, cpu) << "worker " << worker;
    EXPECT_TRUE(CPU_EQUAL(&record.after, &allowed)) << "worker " << worker << " still bound";
  }
}

TEST(WorkerPlacementTest, RunnableTasksAreTheLoadLinesFourthFieldBeforeItsSlash) {
  const struct {
    const char* line;
    int64_t running;
  } cases[] = {
      {"0.57 1.21 2.31 1/175 12345\n", 1},
      {"12.00 9.50 3.25 17/1024 99", 17},
      {"0.00 0.00 0.00 0/0 1", 0},
      {"", -1},
      {"0.57 1.21 2.31", -1},
      {"0.57 1.21 2.31 /175 12345", -1},
      {"0.57 1.21 2.31 3 12345", -1},
      {"0.57 1.21 2.31 99999999999999999999/175 1", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(RunnableTasks(c.line), c.running) << '"' << c.line << '"';
}

TEST(WorkerPlacementTest, WorkersStartUnboundWhileOtherTasksRun) {
  // Two spinning threads of this process are tasks running beside the caller.
  std::atomic<bool> stop{false};
  std::atomic<int> spinning{0};
  std::vector<std::thread> spinners;
  for (int k = 0; k < 2; ++k) {
    spinners.emplace_back([&] {
      ++spinning;
      while (!stop.load()) {
      }
    });
  }
  while (spinning.load() < 2) std::this_thread::yield();
  const WorkerPlacement placement = WorkerPlacement::ForThisMachine();
  stop = true;
  for (std::thread& spinner : spinners) spinner.join();
  EXPECT_TRUE(placement.processors().empty());

  // Unbound, a worker still starts, and Release leaves it as it was.
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  Seen seen;
  seen.placement = &placement;
  ASSERT_TRUE(placement.StartDetached(1, Observe, &seen));
  WaitFor(seen);
  EXPECT_TRUE(CPU_EQUAL(&seen.before, &allowed));
  EXPECT_TRUE(CPU_EQUAL(&seen.after, &allowed));
}

}  // namespace
