#pragma once

#include <cstdint>
#include <cstdio>

#include "base/progress_bar.h"
#include "preview/effect_table.h"

class EffectDocument;

enum class PortraitFormat { kPng, kSvg };

// What a portrait shows and how large it is.
struct PortraitSettings {
  int32_t lines = 12;               // grid lines per side, and lines around each element
  bool displacement = true;         // the compiled table's moves underneath
  int32_t frameWidth = 800;         // page units across the frame
  TableRequest table;               // the table whose moves are shown
  ProgressBar* progress = nullptr;  // hears how far the work has come, when given
};

// Draws the portrait of `document`: title, the table rectangle with the displacement of the
// compiled table underneath, streamlines with arrows, element glyphs and envelope rings, and
// the legend; writes it to `out` as PNG or SVG. The document must be complete, have a tracer
// integrator (and, with the displacement, an accuracy of 0 to 3) and a finite rectangle of
// non-zero extents. Its trace settings and point are used up. Returns false when the picture
// could not be made or written.
[[nodiscard]] bool WritePortrait(EffectDocument& document, const PortraitSettings& settings,
                                 PortraitFormat format, std::FILE* out);
