/*
 * Turns option words into numbers with std::from_chars, which ignores the locale and skips no
 * leading spaces. ParseNumberPair hands both halves of its word to ParseWholeNumber, so one bad
 * half refuses the pair.
 */
#include "pfdtool/option_words.h"

#include <charconv>
#include <cmath>

std::optional<int64_t> ParseWholeNumber(std::string_view word, int64_t low, int64_t high) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end test refuses trailing text: "12px" yields 12 but stops at "p". A number too large for
  // int64_t sets `error`.
  if (word.empty() || error != std::errc() || end != word.data() + word.size() || value < low ||
      value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ParseDecimal(std::string_view word, double low, double high) {
  double value = 0.0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars also accepts "inf" and "nan", and a NaN would slip through both range comparisons.
  if (word.empty() || error != std::errc() || end != word.data() + word.size() ||
      !std::isfinite(value) || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<NumberPair> ParseNumberPair(std::string_view word, char separator, int64_t low,
                                          int64_t high) {
  std::size_t split = word.find(separator);
  if (separator == 'x' && split == std::string_view::npos) split = word.find('X');
  if (split == std::string_view::npos) return std::nullopt;
  // Only the first separator splits, so "1x2x3" fails on its second half, "2x3".
  std::optional<int64_t> first = ParseWholeNumber(word.substr(0, split), low, high);
  std::optional<int64_t> second = ParseWholeNumber(word.substr(split + 1), low, high);
  if (!first || !second) return std::nullopt;
  return NumberPair{*first, *second};
}
