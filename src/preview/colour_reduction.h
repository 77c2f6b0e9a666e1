#pragma once

#include <cstdint>
#include <vector>

#include "render/indexed_picture.h"

// Reduces a picture of 0xRRGGBB pixels (row-major, width * height of them) to 256 colours.
// A picture with at most 256 distinct colours keeps them exactly (palette in ascending
// order of value, unused entries black). Otherwise the colours, at 5 bits per channel, are
// split by median cut into 256 boxes, each box's palette entry is the mean of its pixels,
// and every pixel takes the nearest palette entry.
IndexedPicture ReduceColours(const std::vector<uint32_t>& rgb, int32_t width, int32_t height);
