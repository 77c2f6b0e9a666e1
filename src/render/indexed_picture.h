#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One palette entry.
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::array<Rgb, 256>;

// A picture of palette indices: pixel (x, y) is pixels[y * width + x], row 0 at the top.
// Frames of a preview are pictures of this kind; the palette is shared by all of them.
struct IndexedPicture {
  int32_t width = 0;
  int32_t height = 0;
  Palette palette{};
  std::vector<uint8_t> pixels;
};

// The index of the palette entry with the highest luminance (the first of equals).
uint8_t BrightestIndex(const Palette& palette);
