#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"
#include "table/table_layout.h"

// A translation table as the visualiser applies it: each frame, pixel p (row-major, row 0 at
// the top) takes the colour that pixel source[p] had in the frame before. Every entry of
// `source` is below width * height.
struct TranslationTable {
  int32_t format = FORMAT_DOS;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> source;
};

// The table in `bytes`, recognised by its layout: an "HDKB" header whose size matches the
// file (Linux/Macintosh), or exactly 130560 bytes (DOS) or 1228800 bytes (Winamp, whose top
// byte is the blend and is dropped), into `table`. Fails (kInvalid), with a one-line reason
// saying what was expected, for any other size and for a cell that names a pixel outside
// the grid; `table` is then not a table.
Status ReadTranslationTable(std::span<const uint8_t> bytes, TranslationTable& table);

// A short name of the layout for messages: "DOS", "Linux/Macintosh" or "Winamp".
const char* LayoutName(int32_t format);
