#pragma once

#include <cstdint>

// A small getopt-style scanner. Each call returns the next option letter (its argument, when
// the option string marks it with ':', in `optarg`), '?' for an unknown letter, ':' as a letter
// or a missing argument, and -1 once the options are over. It prints nothing.
class OptionScanner {
 public:
  int32_t NextOption(int argc, const char* const* argv, const char* optionString);

  // Index of the next argument word to scan.
  int optind = 1;
  // Next option letter inside the current word, or null between words.
  const char* nextChar = nullptr;
  // Argument of the option just returned, or null.
  const char* optarg = nullptr;

 private:
  int32_t Finish(int32_t result);
};
