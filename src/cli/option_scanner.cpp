/*
 * Walks the argument words one option per call, keeping its place in optind (the word) and
 * nextChar (the letter inside it). A null nextChar makes the next call open a new word.
 */
#include "cli/option_scanner.h"

#include <cstring>

int32_t OptionScanner::Finish(int32_t result) {
  nextChar = nullptr;
  optarg = nullptr;
  return result;
}

int32_t OptionScanner::NextOption(int argc, const char* const* argv, const char* optionString) {
  if (optind >= argc) return Finish(-1);
  if (nextChar == nullptr) {
    const char* word = argv[optind];
    if (word == nullptr || word[0] != '-') return Finish(-1);
    if (word[1] == '-' || word[1] == '/') {
      ++optind;
      return Finish(-1);
    }
    nextChar = word + 1;
  }
  const char c = *nextChar++;
  // Reached by a lone "-", or after an unknown letter that ended its word.
  if (c == '\0') {
    ++optind;
    return Finish(-1);
  }
  const char* entry = std::strchr(optionString, c);
  // The zero byte is handled above; strchr would otherwise match the option string's terminator.
  if (c == ':' || entry == nullptr) {
    optarg = nullptr;
    return '?';
  }
  if (entry[1] != ':') {
    if (*nextChar == '\0') {
      ++optind;
      nextChar = nullptr;
    }
    optarg = nullptr;
    // The cast keeps a byte of 0xFF from being returned as -1.
    return static_cast<unsigned char>(c);
  }
  ++optind;
  if (*nextChar != '\0') {
    optarg = nextChar;
  } else if (optind < argc) {
    // The next word is taken whatever it looks like, even "-5".
    optarg = argv[optind];
    ++optind;
  } else {
    return Finish('?');
  }
  nextChar = nullptr;
  return static_cast<unsigned char>(c);
}
