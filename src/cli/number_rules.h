#pragma once

#include <cstdint>
#include <optional>

// The command line's number rules. Leading white space is skipped and reading stops at the
// first character that does not fit; text without a number reads as 0.

// Optional sign and decimal digits. Empty when the value does not fit a signed 32-bit integer.
std::optional<int32_t> ReadIntegerArgument(const char* text);

// Optional sign, digits, optional '.' and fraction digits, optional exponent. No hexadecimal,
// infinity or not-a-number forms. An exponent too large gives an infinity.
double ReadRealArgument(const char* text);
