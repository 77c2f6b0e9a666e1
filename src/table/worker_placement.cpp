#include "table/worker_placement.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/file_handle.h"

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

// The system's load line, empty when it cannot be read.
std::string LoadAverageText() {
  const FileHandle file = FileHandle::Open("/proc/loadavg", "re");
  if (!file) return {};
  char text[128];
  const std::size_t length = std::fread(text, 1, sizeof text, file.get());
  return std::string(text, length);
}

}  // namespace

int64_t RunnableTasks(std::string_view loadavg) {
  // "0.57 1.21 2.31 1/175 12345": three averages, then running/total.
  std::size_t at = 0;
  for (int field = 0; field < 3; ++field) {
    at = loadavg.find(' ', at);
    if (at == std::string_view::npos) return -1;
    ++at;
  }
  int64_t running = 0;
  std::size_t digits = 0;
  for (; at < loadavg.size() && loadavg[at] >= '0' && loadavg[at] <= '9'; ++at, ++digits) {
    if (running > (INT64_MAX - 9) / 10) return -1;
    running = running * 10 + (loadavg[at] - '0');
  }
  if (digits == 0 || at >= loadavg.size() || loadavg[at] != '/') return -1;
  return running;
}

WorkerPlacement WorkerPlacement::ForThisMachine() {
  return RunnableTasks(LoadAverageText()) == 1 ? Bound() : Unbound();
}

WorkerPlacement WorkerPlacement::Bound() {
  WorkerPlacement placement;
  if (sched_getaffinity(0, sizeof placement.allowed_, &placement.allowed_) != 0) return Unbound();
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
