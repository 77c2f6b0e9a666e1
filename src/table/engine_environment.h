#pragma once

#include <cstdint>
#include <optional>

#include "table/compile_settings.h"

// The engine's settings from the environment. FLOWTAB_THREADS=N (decimal digits only, N from
// 1 to 1024) sets the thread count; unset, the count is the number of processors this process
// may run on. FLOWTAB_KERNEL=reference selects the reference kernel; any other value, or none,
// the flat kernel. FLOWTAB_SIMD=off|sse2|avx2|avx512 forces the flat kernel's vector path (off:
// one cell at a time); unset, the processor's preferred one runs.
namespace engine_environment {

inline constexpr int32_t kMaxThreads = 1024;

// The processors in this process's CPU affinity mask (at least 1).
int32_t AvailableProcessors();
// The thread count FLOWTAB_THREADS asks for, the processor count when it is unset, or nothing
// when it is set to anything else than a number from 1 to kMaxThreads.
std::optional<int32_t> ThreadCount();
// The vector path FLOWTAB_SIMD asks for, kWidest when it is unset, or nothing when it is set to
// anything else than off, sse2, avx2 or avx512.
std::optional<VectorPath> VectorChoice();
// Every choice; an invalid FLOWTAB_THREADS or FLOWTAB_SIMD counts as unset.
EngineOptions Options();

}  // namespace engine_environment
