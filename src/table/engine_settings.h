#pragma once

#include <cstdint>
#include <optional>

#include "table/compile_settings.h"

// The engine's settings as text, the way each program's main finds them (FLOWTAB_THREADS,
// FLOWTAB_SIMD, FLOWTAB_KERNEL in the environment; null for one that is unset), and their
// meaning. The table engine itself reads no environment: it is handed the EngineOptions.
struct EngineSettingTexts {
  const char* threads = nullptr;
  const char* simd = nullptr;
  const char* kernel = nullptr;
};

// threads: N (decimal digits only, N from 1 to 1024); unset, the number of processors this
// process may run on. kernel: "reference" selects the reference kernel; any other value, or
// none, the flat kernel. simd: off|sse2|avx2|avx512 forces the flat kernel's vector path (off:
// one cell at a time); unset, the processor's preferred one runs.
namespace engine_settings {

inline constexpr int32_t kMaxThreads = 1024;

// The three texts as `lookup` (the caller's std::getenv) finds them under their names.
EngineSettingTexts TextsFrom(char* (*lookup)(const char* name));
// The processors in this process's CPU affinity mask (at least 1).
int32_t AvailableProcessors();
// The thread count `text` asks for, the processor count when it is null, or nothing when it
// is anything else than a number from 1 to kMaxThreads.
std::optional<int32_t> ThreadCount(const char* text);
// The vector path `text` asks for, kWidest when it is null, or nothing when it is anything
// else than off, sse2, avx2 or avx512.
std::optional<VectorPath> VectorChoice(const char* text);
// Every choice; an invalid thread count or vector path counts as unset.
EngineOptions Options(const EngineSettingTexts& texts);

}  // namespace engine_settings
