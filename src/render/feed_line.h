#pragma once

#include <cstdint>

#include "render/wave_feed.h"

// Draws the moving line that stands in for the visualiser's music display: a zig-zag across
// the middle of the picture, one pixel wide and connected, whose phase moves with
// `frameIndex`, in `colour`. Integer arithmetic only.
void DrawFeedLine(WaveCanvas picture, int64_t frameIndex, uint8_t colour);
