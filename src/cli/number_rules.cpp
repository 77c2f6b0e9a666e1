/*
 * Reads a number from the front of a zero-terminated, non-null text. Both readers skip white
 * space, take at most one sign and walk the digits. The integer reader builds its value itself,
 * while the real reader marks out the fitting prefix and leaves the conversion to strtod.
 */
#include "cli/number_rules.h"

#include <cstdlib>
#include <string>

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}

const char* SkipDigits(const char* p) {
  while (IsDigit(*p)) ++p;
  return p;
}

}  // namespace

std::optional<int32_t> ReadIntegerArgument(const char* text) {
  const char* p = SkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t magnitude = 0;
  for (; IsDigit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    // Checked after every digit, so the product stays far below the 64-bit limit however long the
    // text. 2147483648 passes here because its negative fits; the range test below rejects it when
    // positive.
    if (magnitude > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

double ReadRealArgument(const char* text) {
  const char* start = SkipSpace(text);
  const char* p = start;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  p = SkipDigits(p);
  bool any = p != digits;
  if (*p == '.') {
    const char* fraction = p + 1;
    const char* end = SkipDigits(fraction);
    // A point needs a digit on at least one side: "5." and ".5" count, "." does not.
    if (any || end != fraction) {
      any = true;
      p = end;
    }
  }
  if (!any) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    const char* end = SkipDigits(q);
    // Without exponent digits p stays before the 'e', so "1e+" reads as 1.
    if (end != q) p = end;
  }
  // The matched text is plain decimal, which strtod reads exactly as written.
  std::string number(start, p);
  return std::strtod(number.c_str(), nullptr);
}
