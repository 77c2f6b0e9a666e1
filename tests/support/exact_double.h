#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>

// Bit-for-bit comparison of doubles for tests: 0 and -0 differ, and any NaN matches any NaN
// (the payload of a NaN from 0 / 0 or 0 * inf is not part of the behaviour under test).
inline ::testing::AssertionResult SameDouble(double expected, double actual) {
  if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
  if (std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  std::ostringstream text;
  text.precision(17);
  text << "expected " << expected << " (0x" << std::hex << std::bit_cast<uint64_t>(expected)
       << "), got " << std::dec << actual << " (0x" << std::hex << std::bit_cast<uint64_t>(actual)
       << ")";
  return ::testing::AssertionFailure() << text.str();
}

#define EXPECT_SAME_DOUBLE(expected, actual) EXPECT_TRUE(SameDouble((expected), (actual)))
