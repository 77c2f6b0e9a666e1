#pragma once

#include <sched.h>

#include <cstdint>
#include <vector>

// Where the workers of a run start: each on a processor of its own among those the process may
// use, then free to move. Linux puts a new thread on the processor of the thread that makes it,
// where it waits until that one pauses or the load balancer moves it: on a virtual machine that
// takes milliseconds, while a thread made to start on an idle processor runs at once.
class WorkerPlacement {
 public:
  // The processors the calling thread may use, its own last; with none known (the system does
  // not say, or has more than a cpu_set_t holds) threads start wherever the system puts them.
  static WorkerPlacement OfCallingThread();

  // Starts `body(argument)` as a detached thread bound to the processor for worker `worker`
  // (counted from 1; the list is reused from its start when there are more workers than
  // processors), or unbound where the binding is refused. False when the system refuses the
  // thread itself: `body` then never runs.
  [[nodiscard]] bool StartDetached(int64_t worker, void* (*body)(void*), void* argument) const;

  // Called by a thread StartDetached started, once it is under way: lets it run on any of the
  // processors again. A failure leaves it where it runs, which is still correct.
  void Release() const;

  // The processors in the order workers get them (empty when none is known).
  const std::vector<int>& processors() const { return processors_; }

 private:
  cpu_set_t allowed_{};
  std::vector<int> processors_;
};
