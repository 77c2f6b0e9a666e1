#include "table/worker_placement.h"

#include <pthread.h>

#include <cstddef>

namespace {

// A thread attribute that ends with its scope.
class ThreadAttributes {
 public:
  ThreadAttributes() { ready_ = pthread_attr_init(&attributes_) == 0; }
  ~ThreadAttributes() {
    if (ready_) pthread_attr_destroy(&attributes_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;

  bool ready() const { return ready_; }
  pthread_attr_t* get() { return &attributes_; }

 private:
  pthread_attr_t attributes_;
  bool ready_;
};

// cpu_set_t's macros take a size_t.
bool Allows(const cpu_set_t& set, int cpu) {
  return cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(static_cast<std::size_t>(cpu), &set);
}

// Starts `body(argument)` detached, bound to `cpu` when it is not negative.
bool StartThread(int cpu, void* (*body)(void*), void* argument) {
  ThreadAttributes attributes;
  if (!attributes.ready()) return false;
  if (pthread_attr_setdetachstate(attributes.get(), PTHREAD_CREATE_DETACHED) != 0) return false;
  if (cpu >= 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(cpu), &one);
    if (pthread_attr_setaffinity_np(attributes.get(), sizeof one, &one) != 0) return false;
  }
  pthread_t thread;
  return pthread_create(&thread, attributes.get(), body, argument) == 0;
}

}  // namespace

WorkerPlacement WorkerPlacement::OfCallingThread() {
  WorkerPlacement placement;
  if (sched_getaffinity(0, sizeof placement.allowed_, &placement.allowed_) != 0) return placement;
  const int own = sched_getcpu();
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (Allows(placement.allowed_, cpu) && cpu != own) placement.processors_.push_back(cpu);
  }
  if (Allows(placement.allowed_, own)) placement.processors_.push_back(own);
  return placement;
}

bool WorkerPlacement::StartDetached(int64_t worker, void* (*body)(void*), void* argument) const {
  if (!processors_.empty()) {
    const auto count = static_cast<int64_t>(processors_.size());
    const int cpu = processors_[static_cast<std::size_t>((worker - 1 + count) % count)];
    if (StartThread(cpu, body, argument)) return true;
    // The binding refused (the processor was taken from the process since the list was made):
    // the thread still runs where the system puts it, only later.
  }
  return StartThread(-1, body, argument);
}

void WorkerPlacement::Release() const {
  if (!processors_.empty()) (void)sched_setaffinity(0, sizeof allowed_, &allowed_);
}
