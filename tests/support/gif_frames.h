#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An animated GIF as a viewer shows it, decoded with giflib's reader (DGifSlurp), which shares
// nothing with the project's writer: the screen, the global palette, the looping block, and
// every frame composed onto the one before it as its disposal method says.
struct GifImageRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct DecodedGif {
  bool ok = false;
  std::string error;
  int width = 0;
  int height = 0;
  std::vector<std::array<uint8_t, 3>> palette;  // the global colour table
  bool loops = false;                           // a NETSCAPE2.0 block is present
  int loopCount = -1;                           // its count (0: forever)
  std::vector<std::vector<uint8_t>> frames;     // the whole screen after each image, as indices
  std::vector<GifImageRect> rects;              // where each image was stored
  std::vector<int> delays;                      // hundredths of a second
  std::vector<int> disposals;
};

DecodedGif DecodeGif(const std::string& bytes);
