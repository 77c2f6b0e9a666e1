#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Option values as words on the command line. Each parser takes the whole word or nothing:
// no sign other than a leading '-' where negatives are possible, no spaces, no trailing text.

// A decimal integer within [low, high].
std::optional<int64_t> ParseWholeNumber(std::string_view word, int64_t low, int64_t high);

// A finite decimal number within [low, high].
std::optional<double> ParseDecimal(std::string_view word, double low, double high);

// Two whole numbers within [low, high] written "AxB" (also "AXB") or, with `separator` ',',
// "A,B".
struct NumberPair {
  int64_t first = 0;
  int64_t second = 0;
};
std::optional<NumberPair> ParseNumberPair(std::string_view word, char separator, int64_t low,
                                          int64_t high);
