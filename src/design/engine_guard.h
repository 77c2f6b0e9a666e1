#pragma once

#include <mutex>
#include <shared_mutex>

class ElementSet;

// True when some element of `elements` is modulated with the envelope's random term.
bool DrawsRandomNumbers(const ElementSet& elements);

// The right to use the effect engine for one computation (a table, streamlines, an envelope).
// The envelope's random term draws from one process-wide generator: a computation over elements
// that draw from it runs alone and starts the generator afresh, as a new flowtab or pfdtool
// process does, so the same request always gives the same bytes. Computations over elements
// that never draw run side by side.
class EngineGuard {
 public:
  explicit EngineGuard(const ElementSet& elements);
  // Alone when `drawsRandomNumbers` (a computation that evaluates envelopes of its own choosing).
  explicit EngineGuard(bool drawsRandomNumbers);

 private:
  std::shared_lock<std::shared_mutex> shared_;
  std::unique_lock<std::shared_mutex> exclusive_;
};
