// The texts of FLOWTAB_THREADS, FLOWTAB_KERNEL and FLOWTAB_SIMD and what they mean.

#include "table/engine_settings.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The texts are passed in directly, so these tests neither read nor change the environment. The
// row of twenty nines is rejected at its fourth digit, when the value 9999 exceeds 1024.
TEST(EngineSettingsTest, ThreadCountIsANumberFrom1To1024) {
  const struct {
    const char* text;
    std::optional<int32_t> count;
  } cases[] = {
      {"1", 1},
      {"15", 15},
      {"1024", 1024},
      {"0007", 7},
      {"0", std::nullopt},
      {"1025", std::nullopt},
      {"2000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-4", std::nullopt},
      {"+4", std::nullopt},
      {" 4", std::nullopt},
      {"4 ", std::nullopt},
      {"4x", std::nullopt},
      {"2.0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine_settings::ThreadCount(c.text), c.count) << '"' << c.text << '"';
    // The braces fill threads, simd and kernel in that order; the two nulls leave the other
    // settings at their defaults, so only the thread text is under test.
    EXPECT_EQ(engine_settings::Options({c.text, nullptr, nullptr}).threads,
              c.count.value_or(engine_settings::AvailableProcessors()));
  }
}

TEST(EngineSettingsTest, UnsetThreadCountIsTheProcessorsAvailable) {
  const int32_t processors = engine_settings::AvailableProcessors();
  EXPECT_GE(processors, 1);
  // Holds on machines with more processors too, since the count is capped at kMaxThreads.
  EXPECT_LE(processors, engine_settings::kMaxThreads);
  EXPECT_EQ(engine_settings::ThreadCount(nullptr), processors);
  // Empty braces leave all three texts null, the state of a program started with none of the
  // variables set.
  EXPECT_EQ(engine_settings::Options({}).threads, processors);
}

TEST(EngineSettingsTest, VectorPathIsOneOfFourNames) {
  // Each row pairs a text with the result of VectorChoice. Near misses such as a trailing space or
  // an extra digit must give nothing, which shows that whole names are compared and not prefixes.
  const struct {
    const char* text;
    std::optional<VectorPath> path;
  } cases[] = {
      {nullptr, VectorPath::kWidest}, {"off", VectorPath::kScalar},    {"sse2", VectorPath::kSse2},
      {"avx2", VectorPath::kAvx2},    {"avx512", VectorPath::kAvx512}, {"", std::nullopt},
      {"AVX2", std::nullopt},         {"avx", std::nullopt},           {"avx2 ", std::nullopt},
      {"scalar", std::nullopt},       {"avx5120", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine_settings::VectorChoice(c.text), c.path) << (c.text ? c.text : "(unset)");
    // Options cannot report a rejected text, so those rows expect kWidest here, the same as the
    // null row.
    EXPECT_EQ(engine_settings::Options({nullptr, c.text, nullptr}).vectors,
              c.path.value_or(VectorPath::kWidest));
  }
}

TEST(EngineSettingsTest, OnlyReferenceSelectsTheReferenceKernel) {
  // Only the exact lower-case word may switch kernels; the other rows, null and empty included,
  // must stay on the flat one.
  const struct {
    const char* text;
    TableKernel kernel;
  } cases[] = {
      {nullptr, TableKernel::kFlat},     {"reference", TableKernel::kReference},
      {"Reference", TableKernel::kFlat}, {"flat", TableKernel::kFlat},
      {"", TableKernel::kFlat},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine_settings::Options({nullptr, nullptr, c.text}).kernel, c.kernel)
        << (c.text ? c.text : "(unset)");
  }
}

}  // namespace
