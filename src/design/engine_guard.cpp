/*
 * Serialises computations that draw random numbers and lets the others share the engine, using one
 * reader-writer lock held for the guard's lifetime.
 */
#include "design/engine_guard.h"

#include "flow/element_set.h"
#include "flow/random_generator.h"

namespace {

std::shared_mutex& EngineMutex() {
  static std::shared_mutex mutex;
  return mutex;
}

// The generator's state at process start.
constexpr uint32_t kFreshRandomState = 1;

}  // namespace

bool DrawsRandomNumbers(const ElementSet& elements) {
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = elements.List(position);
    for (int32_t index = 0; index < list.count; ++index) {
      const FlowElement& element = list[index];
      // The random flag counts only on a modulated element.
      if (element.modulated != 0 && element.modulation.useRandom != 0) return true;
    }
  }
  return false;
}

EngineGuard::EngineGuard(const ElementSet& elements) : EngineGuard(DrawsRandomNumbers(elements)) {}

EngineGuard::EngineGuard(bool drawsRandomNumbers) {
  if (drawsRandomNumbers) {
    exclusive_ = std::unique_lock<std::shared_mutex>(EngineMutex());
    // Reset only once the lock is held, or it would disturb a drawing computation still running.
    flow::SetRandomState(kFreshRandomState);
  } else {
    shared_ = std::shared_lock<std::shared_mutex>(EngineMutex());
  }
}
