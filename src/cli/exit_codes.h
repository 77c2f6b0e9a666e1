#pragma once

#include <algorithm>
#include <iterator>

#include "base/out_of_memory.h"

// Every exit code flowtab returns. The front end chooses among these names and no others, so
// the list below is the whole set that the manual page's EXIT STATUS must name.
struct FlowtabExit {
  enum Code : int {
    kTableWritten = 0,
    kUsage = 1,
    kCannotOpenInput = 2,
    kInformationShown = 3,
    kCannotOpenOutput = 4,
    kBadBlend = 5,
    kBadWidth = 6,
    kBadHeight = 7,
    kBadFormatOrMode = 8,
    kBadEnvironment = 9,
    kBadMapX = 10,
    kBadMapY = 11,
    kBadAccuracy = 12,
    kBadTimeStep = 13,
    kBadSteps = 14,
    kBadArgument = 15,
    kInvalidEffect = 16,
    kCannotWriteOutput = 17,
    kNotEnoughMemory = 18,
    kNoOutputNamed = 20,
  };
};

// The codes above, each once, in increasing order.
inline constexpr FlowtabExit::Code kFlowtabExitCodes[] = {
    FlowtabExit::kTableWritten,     FlowtabExit::kUsage,
    FlowtabExit::kCannotOpenInput,  FlowtabExit::kInformationShown,
    FlowtabExit::kCannotOpenOutput, FlowtabExit::kBadBlend,
    FlowtabExit::kBadWidth,         FlowtabExit::kBadHeight,
    FlowtabExit::kBadFormatOrMode,  FlowtabExit::kBadEnvironment,
    FlowtabExit::kBadMapX,          FlowtabExit::kBadMapY,
    FlowtabExit::kBadAccuracy,      FlowtabExit::kBadTimeStep,
    FlowtabExit::kBadSteps,         FlowtabExit::kBadArgument,
    FlowtabExit::kInvalidEffect,    FlowtabExit::kCannotWriteOutput,
    FlowtabExit::kNotEnoughMemory,  FlowtabExit::kNoOutputNamed,
};

static_assert(std::ranges::is_sorted(kFlowtabExitCodes) &&
              std::ranges::adjacent_find(kFlowtabExitCodes) == std::end(kFlowtabExitCodes));
static_assert(FlowtabExit::kNotEnoughMemory == kNotEnoughMemoryExit);
