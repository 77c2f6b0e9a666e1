/*
 * Turns three setting texts into the EngineOptions. TextsFrom only fetches the pointers;
 * ThreadCount and VectorChoice each read one text and return nothing for an invalid one, and
 * Options puts the default in its place. A null text and an invalid one therefore end in the same
 * options, but a caller that uses the single functions can tell them apart.
 */
#include "table/engine_settings.h"

#include <sched.h>

#include <cerrno>
#include <cstring>

namespace engine_settings {
namespace {

std::optional<int32_t> ParseThreadCount(const char* text) {
  if (*text == '\0') return std::nullopt;
  int32_t value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    value = value * 10 + (*c - '0');
    // Checked after every digit, so value never passes 1024 * 10 + 9 = 10249 and a long row of
    // digits cannot overflow it.
    if (value > kMaxThreads) return std::nullopt;
  }
  // Reached with 0 when the text holds nothing but zeros.
  if (value < 1) return std::nullopt;
  return value;
}

}  // namespace

EngineSettingTexts TextsFrom(char* (*lookup)(const char* name)) {
  // The pointers are stored as returned, so the texts must stay valid until they have been read.
  return {lookup("FLOWTAB_THREADS"), lookup("FLOWTAB_SIMD"), lookup("FLOWTAB_KERNEL")};
}

int32_t AvailableProcessors() {
  // The mask is as large as the kernel's processor numbering needs; grow it until it fits.
  for (std::size_t processors = 1024; processors <= (std::size_t{1} << 20); processors *= 2) {
    cpu_set_t* set = CPU_ALLOC(processors);
    if (set == nullptr) return 1;
    const std::size_t size = CPU_ALLOC_SIZE(processors);
    CPU_ZERO_S(size, set);
    const bool known = sched_getaffinity(0, size, set) == 0;
    const int count = known ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (known) return count < 1 ? 1 : (count > kMaxThreads ? kMaxThreads : count);
    // EINVAL is how the kernel reports a mask that is too small, so only then is the doubled size
    // tried.
    if (errno != EINVAL) return 1;
  }
  return 1;
}

std::optional<int32_t> ThreadCount(const char* text) {
  if (text == nullptr) return AvailableProcessors();
  return ParseThreadCount(text);
}

std::optional<VectorPath> VectorChoice(const char* text) {
  if (text == nullptr) return VectorPath::kWidest;
  const struct {
    const char* name;
    VectorPath path;
  } names[] = {{"off", VectorPath::kScalar},
               {"sse2", VectorPath::kSse2},
               {"avx2", VectorPath::kAvx2},
               {"avx512", VectorPath::kAvx512}};
  for (const auto& name : names) {
    if (std::strcmp(text, name.name) == 0) return name.path;
  }
  return std::nullopt;
}

EngineOptions Options(const EngineSettingTexts& texts) {
  EngineOptions options;
  options.threads = ThreadCount(texts.threads).value_or(AvailableProcessors());
  options.vectors = VectorChoice(texts.simd).value_or(VectorPath::kWidest);
  if (texts.kernel != nullptr && std::strcmp(texts.kernel, "reference") == 0)
    options.kernel = TableKernel::kReference;
  return options;
}

}  // namespace engine_settings
