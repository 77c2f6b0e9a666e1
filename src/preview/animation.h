#pragma once

#include <cstdint>

#include "render/indexed_picture.h"

class FrameRenderer;
class FrameSink;
struct TranslationTable;

// Hands the renderer's next `frames` frames to `sink` in order and stops at the first it
// refuses; returns false then.
[[nodiscard]] bool PlayFrames(FrameRenderer& renderer, int32_t frames, FrameSink& sink);

// Plays the visualiser's screen as the preview always has: frame 0 is `picture` (the table's
// size), and each next frame takes every pixel's colour from the pixel the table names in the
// frame before. With `feed`, the moving zig-zag line is drawn into every frame, frame 0
// included, after it is stepped, in the palette's brightest colour. Hands `frames` (at
// least 1) frames to `sink`, as PlayFrames does.
[[nodiscard]] bool Animate(const TranslationTable& table, IndexedPicture picture, int32_t frames,
                           bool feed, FrameSink& sink);
