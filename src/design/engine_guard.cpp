#include "design/engine_guard.h"

#include "flow/random_generator.h"

namespace {

std::mutex& EngineMutex() {
  static std::mutex mutex;
  return mutex;
}

// The generator's state at process start.
constexpr uint32_t kFreshRandomState = 1;

}  // namespace

EngineGuard::EngineGuard() : lock_(EngineMutex()) { flow::SetRandomState(kFreshRandomState); }
