/*
 * Checks the two number readers against tables of texts and expected values. Each table feeds one
 * parameterized test, which makes a single call per row. Integers are compared as optionals, so a
 * rejected text differs from one that reads as 0, and reals are compared by their bit patterns.
 */
#include "cli/number_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct IntegerCase {
  const char* text;
  std::optional<int32_t> value;  // empty: does not fit a signed 32-bit integer
};

// Only one sign is taken, so "+-5" and "- 5" reach a non-digit at once and give 0. Leading zeros
// add nothing to the magnitude, so a long run of them still fits.
const IntegerCase kIntegerCases[] = {
    {"12", 12},
    {"12px", 12},
    {"12 34", 12},
    {"abc", 0},
    {"", 0},
    {"+", 0},
    {"-", 0},
    {"+7", 7},
    {"-42", -42},
    {"+-5", 0},
    {"- 5", 0},
    {" \t\n\v\f\r9", 9},
    {"\r\r  -3x", -3},
    {"\b5", 0},  // a control character that is not white space
    {"0x10", 0},
    {"000000000000000000000012", 12},
    {"2147483647", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"+2147483647xyz", INT32_MAX},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"4294967297", std::nullopt},  // would wrap to 1
    {"4294967298", std::nullopt},  // would wrap to 2
    {"99999999999", std::nullopt},
    {"-99999999999999999999999999", std::nullopt},
};

// The string printer quotes the text and escapes tabs and newlines, which keeps such cases
// readable in test output.
void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class IntegerRuleTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerRuleTest, ReadsTheLeadingNumber) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(ReadIntegerArgument(c.text), c.value) << "text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Texts, IntegerRuleTest, testing::ValuesIn(kIntegerCases));

struct RealCase {
  const char* text;
  double value;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// strtod by itself would accept "0x10", "inf" and "nan"; these rows hold only because the reader
// picks out the decimal prefix first.
const RealCase kRealCases[] = {
    {"21.1973", 21.1973},
    {"2", 2.0},
    {"+4", 4.0},
    {"-2.5", -2.5},
    {".5", 0.5},
    {"5.", 5.0},
    {"-.5e-3", -0.5e-3},
    {"1e3", 1000.0},
    {"1E-2", 0.01},
    {"1.5e+2x", 150.0},
    {"2.5abc", 2.5},
    {"1.2.3", 1.2},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"1e-x", 1.0},
    {" \t\n\v\f\r3.25", 3.25},
    {"1e999", kInfinity},
    {"-1e999", -kInfinity},
    {"1e-999", 0.0},
    {"-0", -0.0},
    {"0x10", 0.0},
    {"0x1p3", 0.0},
    {"inf", 0.0},
    {"infinity", 0.0},
    {"nan", 0.0},
    {"abc", 0.0},
    {"", 0.0},
    {".", 0.0},
    {"-.", 0.0},
    {"e5", 0.0},
    {".e5", 0.0},
    {"- 5", 0.0},
};

// Doubles compared bit for bit, so that -0 and 0 differ.
std::string Bits(double value) {
  uint64_t bits;
  // Copying the bytes gives the pattern without converting the number: 0.0 becomes "0" and -0.0
  // becomes "9223372036854775808", though == calls them equal.
  std::memcpy(&bits, &value, sizeof bits);
  return std::to_string(bits);
}

void PrintTo(const RealCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class RealRuleTest : public testing::TestWithParam<RealCase> {};

TEST_P(RealRuleTest, ReadsTheLeadingDecimalNumber) {
  const RealCase& c = GetParam();
  const double value = ReadRealArgument(c.text);
  EXPECT_EQ(Bits(value), Bits(c.value)) << "text \"" << c.text << "\" read as " << value;
}

INSTANTIATE_TEST_SUITE_P(Texts, RealRuleTest, testing::ValuesIn(kRealCases));

}  // namespace
