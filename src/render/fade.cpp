/*
 * Softens and dims a picture in one pass, into a separate buffer because later pixels still need
 * their neighbours' old values.
 */
#include "render/fade.h"

#include <cstddef>

void BlurPicture(const uint8_t* from, uint8_t* to, int32_t width, int32_t height, int32_t decay) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = from + static_cast<std::ptrdiff_t>(y) * width;
    const uint8_t* up = y > 0 ? row - width : row;
    const uint8_t* down = y + 1 < height ? row + width : row;
    uint8_t* out = to + static_cast<std::ptrdiff_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      const int32_t left = row[x > 0 ? x - 1 : x];
      const int32_t right = row[x + 1 < width ? x + 1 : x];
      // The sum is at most 8 * 255 = 2040, so the shift leaves 0 .. 255.
      const int32_t sum = 4 * row[x] + up[x] + down[x] + left + right;
      out[x] = Decayed(sum >> 3, decay);
    }
  }
}
