/*
 * Makes random hexadecimal tokens from the kernel's random source and compares a presented token
 * with the expected one.
 */
#include "design/access_token.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr std::size_t kTokenBytes = 16;

bool FillRandom(unsigned char* bytes, std::size_t count) {
  std::size_t filled = 0;
  while (filled < count) {
    ssize_t got = getrandom(bytes + filled, count - filled, 0);
    // A signal may interrupt the call before any byte arrives; that is retried, while other errors
    // fail the whole token.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::string NewAccessToken() {
  unsigned char bytes[kTokenBytes];
  if (!FillRandom(bytes, sizeof bytes)) return "";
  static const char kDigits[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : bytes) {
    // High half first: byte 0x3A becomes "3a".
    token.push_back(kDigits[byte >> 4]);
    token.push_back(kDigits[byte & 0x0F]);
  }
  return token;
}

bool TokenMatches(const std::string& given, const std::string& token) {
  // An empty token matches nothing, so the "" of a failed NewAccessToken admits nobody.
  if (given.size() != token.size() || token.empty()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    // Differing bits pile up without an early exit, so the time does not show where the first
    // mismatch is.
    difference = static_cast<unsigned char>(difference | (given[i] ^ token[i]));
  }
  return difference == 0;
}
