#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "preview/effect_table.h"

// flowtab's table options in pfdtool's words: --layout dos|linux|winamp, --size WxH (the
// Linux/Macintosh grid, 1 to 65535 a side), and, where asked for, --out-of-bounds
// wrap|clamp|stay|point with --map-point C,R (the cell "point" maps to; it must lie inside
// the grid). The defaults are flowtab's: DOS, 320x204, wrap, 0,0.
struct TableOptionWords {
  std::string layout = "dos";
  std::string size = "320x204";
  std::string outOfBounds = "wrap";
  std::string mapPoint = "0,0";
};

// The words --layout and --out-of-bounds take, in the order of their codes.
inline constexpr const char* kLayoutWords[] = {"dos", "linux", "winamp"};
inline constexpr const char* kOutOfBoundsWords[] = {"wrap", "clamp", "stay", "point"};

// Adds the options to `command`, storing their words in `words`.
void AddTableOptions(CLI::App& command, TableOptionWords& words, bool withOutOfBounds);

// Which option a refusal is about.
enum class TableOptionFault { kNone, kSize, kOther };

// Turns the words into a request. On a refusal, leaves a one-line reason in `error`.
TableOptionFault ResolveTableOptions(const TableOptionWords& words, TableRequest& request,
                                     std::string& error);
