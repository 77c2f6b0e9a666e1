#pragma once

#include <mutex>

// Exclusive use of the effect engine for one computation (a table, streamlines, an envelope).
// The envelope's random term draws from one process-wide generator, so computations run one at
// a time, and each starts the generator afresh, as a new flowtab or pfdtool process does: the
// same request always gives the same bytes, whatever ran before it.
class EngineGuard {
 public:
  EngineGuard();

 private:
  std::lock_guard<std::mutex> lock_;
};
