#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "render/indexed_picture.h"

// The built-in 256-colour palettes, each running from black at index 0 to its brightest at
// 255, so that a fading picture darkens as its indices fall.
std::span<const std::string_view> BuiltinPaletteNames();

// The built-in palette of that name, or nothing.
std::optional<Palette> BuiltinPalette(std::string_view name);

// The index shown for `index` at frame `frame` when the palette cycles: 0 stays 0 (the dark
// ground), 1 .. 255 move up by one a frame and wrap round to 1.
inline uint8_t CycledIndex(uint8_t index, int64_t frame) {
  if (index == 0) return 0;
  return static_cast<uint8_t>((index - 1 + frame % 255) % 255 + 1);
}
