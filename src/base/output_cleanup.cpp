#include "base/output_cleanup.h"

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>

namespace {

// Who may touch the registered files: nobody in particular, a thread under a Hold, or a thread
// that is ending the process. Only lock-free atomics, unlink and _exit are used by the handler.
constexpr int kOpen = 0;
constexpr int kHeld = 1;
constexpr int kExiting = 2;
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<const char*>::is_always_lock_free);

constexpr std::size_t kSlots = 16;
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> gate{kOpen};
std::atomic<int> pendingSignal{0};
std::atomic<const char*> registered[kSlots];
std::atomic<bool> installed{false};

[[noreturn]] void RemoveRegisteredAndExit(int code) {
  for (std::atomic<const char*>& slot : registered) {
    if (const char* path = slot.load()) unlink(path);
  }
  _exit(code);
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) pause();
}

// The signal is noted first: a Hold that ends after the gate was seen held then finds it.
void OnSignal(int signo) {
  pendingSignal.store(signo);
  int expected = kOpen;
  if (gate.compare_exchange_strong(expected, kExiting)) RemoveRegisteredAndExit(128 + signo);
  // kHeld: the holder acts on the noted signal when it lets go. kExiting: the process is
  // already ending on another thread.
}

void SetHandler(int signo, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int other : kCleanedSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESTART;
  sigaction(signo, &action, nullptr);
}

bool IgnoredAtStart(int signo) {
  struct sigaction current = {};
  return sigaction(signo, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}

}  // namespace

void OutputCleanup::Install() {
  if (installed.exchange(true)) return;
  SetHandler(SIGPIPE, SIG_IGN);
  SetHandler(SIGXFSZ, SIG_IGN);
  for (int signo : kCleanedSignals) {
    if (!IgnoredAtStart(signo)) SetHandler(signo, OnSignal);
  }
}

void OutputCleanup::ExitNow(int code) {
  for (;;) {
    int expected = kOpen;
    if (gate.compare_exchange_weak(expected, kExiting)) RemoveRegisteredAndExit(code);
    if (expected == kExiting) WaitForTheEnd();
    sched_yield();
  }
}

OutputCleanup::Hold::Hold() {
  for (;;) {
    int expected = kOpen;
    if (gate.compare_exchange_weak(expected, kHeld)) return;
    if (expected == kExiting) WaitForTheEnd();
    sched_yield();
  }
}

OutputCleanup::Hold::~Hold() {
  gate.store(kOpen);
  if (int signo = pendingSignal.exchange(0)) OnSignal(signo);
}

int OutputCleanup::Hold::TakeSignal() { return pendingSignal.exchange(0); }

void OutputCleanup::Register(const Hold&, const char* path) {
  for (std::atomic<const char*>& slot : registered) {
    if (slot.load() == nullptr) {
      slot.store(path);
      return;
    }
  }
}

void OutputCleanup::Unregister(const Hold&, const char* path) {
  for (std::atomic<const char*>& slot : registered) {
    if (slot.load() == path) slot.store(nullptr);
  }
}
