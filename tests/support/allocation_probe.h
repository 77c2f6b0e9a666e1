#pragma once

#include <cstddef>

// Watches the global operator new of the test program: records the largest single request and
// the sum of all requests made since the probe was constructed, so a test can show that an
// operation never asked for more than a bound (for instance, for a count or length read from a
// file that holds few bytes) and that its work grows linearly with its input.
class AllocationProbe {
 public:
  AllocationProbe();
  // The largest request in bytes since construction (0 when nothing was allocated).
  std::size_t Largest() const;
  // The bytes of every request since construction added up, whether released again or not.
  std::size_t Total() const;
};
