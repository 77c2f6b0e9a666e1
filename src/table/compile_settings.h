#pragma once

#include <cstdint>

#include "base/rect.h"

// The effect's settings that a compilation uses: the rectangle under the grid, the steps per
// cell (steps + 1 integrator steps, one when steps <= 0), the time step, the integrator kind
// (none outside 0 to 3: every end point is then its start point) and the adaptive tolerance.
struct CompileSettings {
  Rect domain;
  int32_t steps = 5;
  double timeStep = 0.0;
  int32_t accuracy = 1;
  double tolerance = 1e-5;
};

// Which computation carries the cells: the flat kernel, or the element and integrator classes
// cell by cell (a slow path kept for checking the kernel).
enum class TableKernel {
  kFlat,
  kReference,
};

// Which compiled form of the flat kernel's lane loops runs: one cell at a time, the baseline
// instruction set's two-double vectors, or the AVX2 and AVX-512 forms. kWidest (and a form the
// processor lacks) means the widest form this processor runs.
enum class VectorPath {
  kWidest,
  kScalar,
  kSse2,
  kAvx2,
  kAvx512,
};

// How the engine runs: the most threads it may use (1 computes in the calling thread), the
// kernel, the vector path of the flat kernel, and the least work worth a thread of its own, in
// element evaluations (one element's velocity at one point): a table with less work per thread
// runs on fewer threads, 0 starts all of them. The reference kernel and the adaptive
// integrator with a random term always use one thread.
struct EngineOptions {
  // Starting a thread takes 0.06 to 0.5 ms on a busy virtual machine; below about 0.2 ms of
  // work each (on the AVX-512 path), more threads made small tables no faster in whole runs.
  static constexpr double kWorkPerThread = 4.0e5;

  int32_t threads = 1;
  TableKernel kernel = TableKernel::kFlat;
  VectorPath vectors = VectorPath::kWidest;
  double workPerThread = kWorkPerThread;
};
