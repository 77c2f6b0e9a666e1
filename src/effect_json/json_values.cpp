/*
 * Converts single values between their in-memory form and one that JSON can hold, in matching
 * pairs. Doubles that JSON has no number for travel as strings, with NaNs carried by their exact
 * bits. Text bytes travel as the code points of the same value, so any byte string survives the
 * round trip.
 */
#include "effect_json/json_values.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr uint64_t kQuietNan = 0x7FF8000000000000u;
constexpr uint64_t kNegativeQuietNan = 0xFFF8000000000000u;
constexpr char kNanBitsPrefix[] = "nan:0x";

// Compares bits, because a NaN is unequal even to itself. A NaN with another payload, such as
// 0x7FF8000000000001, becomes "nan:0x7ff8000000000001".
std::string NanText(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  if (bits == kQuietNan) return "nan";
  if (bits == kNegativeQuietNan) return "-nan";
  char text[32];
  std::snprintf(text, sizeof text, "%s%016" PRIx64, kNanBitsPrefix, bits);
  return text;
}

// The NaN named by "nan:0x" and exactly 16 hex digits; false for any other text.
bool NanFromBits(const std::string& text, double& value) {
  const std::string prefix = kNanBitsPrefix;
  // The length is fixed at 16 digits, so the shifts below fill the 64 bits exactly and cannot
  // overflow.
  if (text.size() != prefix.size() + 16 || text.compare(0, prefix.size(), prefix) != 0)
    return false;
  uint64_t bits = 0;
  for (std::size_t i = prefix.size(); i < text.size(); ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return false;
    bits = bits << 4 | static_cast<uint64_t>(digit);
  }
  double decoded = std::bit_cast<double>(bits);
  // Bits that spell an ordinary number or an infinity are refused, as those have forms of their
  // own. `value` is written only after this check, so a failure leaves it unchanged.
  if (!std::isnan(decoded)) return false;
  value = decoded;
  return true;
}

bool DoubleFromText(const std::string& text, double& value) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (text == "inf")
    value = kInf;
  else if (text == "-inf")
    value = -kInf;
  else if (text == "nan")
    value = std::bit_cast<double>(kQuietNan);
  else if (text == "-nan")
    value = std::bit_cast<double>(kNegativeQuietNan);
  else
    return NanFromBits(text, value);
  return true;
}

// Length of the UTF-8 sequence that `lead` starts and its payload bits; 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead, uint32_t& payload) {
  if (lead < 0x80) {
    payload = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    payload = lead & 0x1F;
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    payload = lead & 0x0F;
    return 3;
  }
  if ((lead & 0xF8) == 0xF0) {
    payload = lead & 0x07;
    return 4;
  }
  return 0;
}

}  // namespace

EffectJson DoubleToJson(double value) {
  // NaN has to be tested before the sign is looked at, since comparisons with it are false.
  if (std::isnan(value)) return NanText(value);
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

bool DoubleFromJson(const EffectJson& json, double& value) {
  // The parser keeps every integer without a sign as unsigned; a signed integer zero can only
  // have been written "-0", which as a real is -0.0.
  if (json.is_number_integer() && !json.is_number_unsigned() && json.get<int64_t>() == 0) {
    // Converting the integer zero to double would give +0.0 and lose the sign, so this case comes
    // before the general one.
    value = -0.0;
    return true;
  }
  if (json.is_number()) {
    value = json.get<double>();
    return true;
  }
  return json.is_string() && DoubleFromText(json.get_ref<const std::string&>(), value);
}

std::string BytesToUtf8(const std::string& bytes) {
  std::string text;
  // A byte becomes at most two, so this reserve covers the worst case.
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(static_cast<char>(byte));
    } else {
      // Two bytes are enough up to 0xFF: 0xE9 becomes C3 A9, its top two bits going into the lead
      // byte and its low six into the second.
      text.push_back(static_cast<char>(0xC0 | byte >> 6));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

bool Utf8ToBytes(const std::string& text, std::string& bytes, uint32_t& badCodePoint) {
  bytes.clear();
  for (std::size_t i = 0; i < text.size();) {
    uint32_t codePoint = 0;
    std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]), codePoint);
    // Covers a stray continuation byte as well as a sequence cut off by the end of the text,
    // before its later bytes are read.
    if (length == 0 || i + length > text.size()) {
      badCodePoint = 0xFFFFFFFF;
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        badCodePoint = 0xFFFFFFFF;
        return false;
      }
      // Each continuation byte adds six bits: C3 A9 starts with payload 3 and gives 3 << 6 | 0x29
      // = 0xE9.
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    // A well-formed character can still have no single-byte equivalent; U+20AC is reported here as
    // 0x20AC.
    if (codePoint > 0xFF) {
      badCodePoint = codePoint;
      return false;
    }
    bytes.push_back(static_cast<char>(codePoint));
    i += length;
  }
  return true;
}
