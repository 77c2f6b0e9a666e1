#pragma once

#include <cstdint>
#include <string>

// What a load made of a file: whether every field through the compilation settings arrived
// (version word 1, no bad element kind), and where and why reading stopped early, if it did.
// A file can be complete and still have been cut short inside its texts.
struct LoadResult {
  bool complete = false;
  // True when reading stopped before the end of the last text.
  bool stopped = false;
  // The byte offset at which reading stopped: where the data ended, or where the refused
  // field (version word, element kind) begins.
  uint64_t offset = 0;
  // What happened there, in plain words: "cut short inside list 2, element 3",
  // "bad element kind 7 in list 1", "version word 2". Empty when nothing stopped the load.
  std::string reason;

  // "<reason> at byte <offset>", or "complete" when nothing stopped the load.
  std::string Describe() const {
    if (!stopped) return "complete";
    return reason + " at byte " + std::to_string(offset);
  }
};
