#pragma once

#include <sched.h>

#include <cstdint>
#include <string_view>
#include <vector>

// Where the workers of a run start. Linux puts a new thread on the processor of the thread that
// makes it, where it waits until that one pauses or the load balancer moves it: on a virtual
// machine that takes milliseconds, while a thread made to start on an idle processor runs at
// once. So on an otherwise idle machine each worker starts bound to a processor of its own and
// lets go of it once under way; where other tasks run, a bound worker could wait behind one of
// them, and workers start wherever the system puts them.
class WorkerPlacement {
 public:
  // Bound() when nothing but the calling thread runs on the machine now, else Unbound().
  static WorkerPlacement ForThisMachine();
  // Workers bound to the processors the calling thread may use, its own last; none known (the
  // system does not say, or has more than a cpu_set_t holds) is Unbound().
  static WorkerPlacement Bound();
  // Workers start wherever the system puts them.
  static WorkerPlacement Unbound() { return WorkerPlacement(); }

  // Starts `body(argument)` as a detached thread bound to the processor for worker `worker`
  // (counted from 1; the list is reused from its start when there are more workers than
  // processors), or unbound where the binding is refused. False when the system refuses the
  // thread itself: `body` then never runs.
  [[nodiscard]] bool StartDetached(int64_t worker, void* (*body)(void*), void* argument) const;

  // Called by a thread StartDetached started, once it is under way: lets it run on any of the
  // processors again. A failure leaves it where it runs, which is still correct.
  void Release() const;

  // The processors in the order workers get them (empty when unbound).
  const std::vector<int>& processors() const { return processors_; }

 private:
  cpu_set_t allowed_{};
  std::vector<int> processors_;
};

// The tasks running or ready to run on the whole machine, the caller included, from the text of
// /proc/loadavg (its fourth field, "running/total"); -1 when the text does not say.
int64_t RunnableTasks(std::string_view loadavg);
