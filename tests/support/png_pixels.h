#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file's pixels as 0xRRGGBB (alpha dropped), decoded with Cairo's PNG reader.
struct PngPixels {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;

  uint32_t At(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};

PngPixels ReadPngPixels(const std::string& path);

// Writes a PNG of `width` x `height` opaque 0xRRGGBB pixels with Cairo; returns false on failure.
bool WritePngPixels(const std::string& path, int width, int height,
                    const std::vector<uint32_t>& rgb);
