// FLOWTAB_THREADS, FLOWTAB_KERNEL and FLOWTAB_SIMD as the engine reads them.

#include "table/engine_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, for nullptr, unsets) an environment variable for the lifetime of the object.
class ScopedVariable {
 public:
  // The old value is copied into a string before the change, because setenv and unsetenv may
  // invalidate the pointer getenv returned.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  // A variable that was unset before is unset again rather than left empty: for the thread count
  // and the vector path an empty text is invalid, while an unset one selects the default.
  ~ScopedVariable() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  // Empty when the variable was not set at construction, which differs from a saved empty string.
  std::optional<std::string> saved_;
};

TEST(EngineEnvironmentTest, ThreadCountIsANumberFrom1To1024) {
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
    // Lives for one pass of the loop, so the variable is restored before the next row sets it.
    ScopedVariable threads("FLOWTAB_THREADS", c.text);
    EXPECT_EQ(engine_environment::ThreadCount(), c.count) << '"' << c.text << '"';
    // A rejected text gives nothing from ThreadCount but the processor count from Options, so each
    // row checks both the strict and the forgiving reading.
    EXPECT_EQ(engine_environment::Options().threads,
              c.count.value_or(engine_environment::AvailableProcessors()));
  }
}

TEST(EngineEnvironmentTest, UnsetThreadCountIsTheProcessorsAvailable) {
  // Removes any value the test run itself was started with, which would otherwise decide the
  // result.
  ScopedVariable threads("FLOWTAB_THREADS", nullptr);
  const int32_t processors = engine_environment::AvailableProcessors();
  EXPECT_GE(processors, 1);
  EXPECT_LE(processors, engine_environment::kMaxThreads);
  EXPECT_EQ(engine_environment::ThreadCount(), processors);
}

TEST(EngineEnvironmentTest, VectorPathIsOneOfFourNames) {
  const struct {
    const char* text;
    // Nothing marks a rejected text; the null row expects kWidest instead, because an unset
    // variable is a valid choice.
    std::optional<VectorPath> path;
  } cases[] = {
      {nullptr, VectorPath::kWidest}, {"off", VectorPath::kScalar},    {"sse2", VectorPath::kSse2},
      {"avx2", VectorPath::kAvx2},    {"avx512", VectorPath::kAvx512}, {"", std::nullopt},
      {"AVX2", std::nullopt},         {"avx", std::nullopt},           {"avx2 ", std::nullopt},
      {"scalar", std::nullopt},       {"avx5120", std::nullopt},
  };
  for (const auto& c : cases) {
    ScopedVariable simd("FLOWTAB_SIMD", c.text);
    // Streaming a null char pointer is not allowed, so the unset row prints a placeholder.
    EXPECT_EQ(engine_environment::VectorChoice(), c.path) << (c.text ? c.text : "(unset)");
    EXPECT_EQ(engine_environment::Options().vectors, c.path.value_or(VectorPath::kWidest));
  }
}

TEST(EngineEnvironmentTest, OnlyReferenceSelectsTheReferenceKernel) {
  // There is no invalid outcome here: a text that differs from "reference", even only in case,
  // selects the flat kernel.
  const struct {
    const char* text;
    TableKernel kernel;
  } cases[] = {
      {nullptr, TableKernel::kFlat},     {"reference", TableKernel::kReference},
      {"Reference", TableKernel::kFlat}, {"flat", TableKernel::kFlat},
      {"", TableKernel::kFlat},
  };
  for (const auto& c : cases) {
    ScopedVariable kernel("FLOWTAB_KERNEL", c.text);
    EXPECT_EQ(engine_environment::Options().kernel, c.kernel) << (c.text ? c.text : "(unset)");
  }
}

}  // namespace
