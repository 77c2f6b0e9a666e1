#pragma once

#include <algorithm>
#include <iterator>

#include "base/out_of_memory.h"

// Every exit code flowtab returns. The front end chooses among these names and no others, so
// the list below is the whole set that the manual page's EXIT STATUS must name.
enum FlowtabExit : int {
  EXIT_TABLE_WRITTEN = 0,
  EXIT_USAGE = 1,
  EXIT_CANNOT_OPEN_INPUT = 2,
  EXIT_INFORMATION_SHOWN = 3,
  EXIT_CANNOT_OPEN_OUTPUT = 4,
  EXIT_BAD_BLEND = 5,
  EXIT_BAD_WIDTH = 6,
  EXIT_BAD_HEIGHT = 7,
  EXIT_BAD_FORMAT_OR_MODE = 8,
  EXIT_BAD_ENVIRONMENT = 9,
  EXIT_BAD_MAP_X = 10,
  EXIT_BAD_MAP_Y = 11,
  EXIT_BAD_ACCURACY = 12,
  EXIT_BAD_TIME_STEP = 13,
  EXIT_BAD_STEPS = 14,
  EXIT_BAD_ARGUMENT = 15,
  EXIT_INVALID_EFFECT = 16,
  EXIT_CANNOT_WRITE_OUTPUT = 17,
  EXIT_NOT_ENOUGH_MEMORY = 18,
  EXIT_NO_OUTPUT_NAMED = 20,
};

// The codes above, each once, in increasing order.
inline constexpr FlowtabExit kFlowtabExitCodes[] = {
    EXIT_TABLE_WRITTEN,      EXIT_USAGE,
    EXIT_CANNOT_OPEN_INPUT,  EXIT_INFORMATION_SHOWN,
    EXIT_CANNOT_OPEN_OUTPUT, EXIT_BAD_BLEND,
    EXIT_BAD_WIDTH,          EXIT_BAD_HEIGHT,
    EXIT_BAD_FORMAT_OR_MODE, EXIT_BAD_ENVIRONMENT,
    EXIT_BAD_MAP_X,          EXIT_BAD_MAP_Y,
    EXIT_BAD_ACCURACY,       EXIT_BAD_TIME_STEP,
    EXIT_BAD_STEPS,          EXIT_BAD_ARGUMENT,
    EXIT_INVALID_EFFECT,     EXIT_CANNOT_WRITE_OUTPUT,
    EXIT_NOT_ENOUGH_MEMORY,  EXIT_NO_OUTPUT_NAMED,
};

static_assert(std::ranges::is_sorted(kFlowtabExitCodes) &&
              std::ranges::adjacent_find(kFlowtabExitCodes) == std::end(kFlowtabExitCodes));
static_assert(EXIT_NOT_ENOUGH_MEMORY == kNotEnoughMemoryExit);
