#pragma once

#include <cstdint>

#include "preview/indexed_picture.h"

class FrameSink;
struct TranslationTable;

// Plays the visualiser's screen: frame 0 is `picture` (the table's size), and each next frame
// takes every pixel's colour from the pixel the table names in the frame before. With `feed`,
// the moving line is drawn into every frame, frame 0 included, after it is stepped. Hands
// `frames` (at least 1) frames to `sink` in order and stops at the first it refuses;
// returns false then. Allocates two frame buffers and nothing per frame.
[[nodiscard]] bool Animate(const TranslationTable& table, IndexedPicture picture, int32_t frames,
                           bool feed, FrameSink& sink);
