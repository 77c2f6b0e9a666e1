#pragma once

#include <cstdint>

#include "render/indexed_picture.h"

// The built-in first frame: coloured rings about the centre, split into light and dark
// octants so that turning shows, a grid of dark lines so that shear shows, and five white
// marks in dark borders (the centre and the four quarter points). Integer arithmetic and square
// roots only, so the picture is the same on every machine. Sizes must be at least 1 x 1.
IndexedPicture MakeTestPicture(int32_t width, int32_t height);

// Palette indices of the test picture that other code and tests can rely on.
inline constexpr uint8_t kTestGridIndex = 192;
inline constexpr uint8_t kTestWhiteIndex = 255;
