#pragma once

#include <cstdint>
#include <cstdio>

#include "preview/cairo_handles.h"
#include "preview/frame_sink.h"
#include "render/indexed_picture.h"

// The frames of a preview laid out in one still picture, written as PNG: up to four frames
// a row, left to right and top to bottom, with a 4-pixel dark gap between them, each frame
// pixel for pixel in its palette colour.
class FrameSheet : public FrameSink {
 public:
  // A sheet for `frameCount` frames of width x height. Check Fits first.
  FrameSheet(int32_t width, int32_t height, const Palette& palette, int32_t frameCount);

  // Whether a sheet of that many frames stays within the 32767-pixel sides a picture may
  // have and within 2^26 pixels in all.
  static bool Fits(int32_t width, int32_t height, int32_t frameCount);

  // Places the next frame; false beyond `frameCount` frames or when the picture is unusable.
  [[nodiscard]] bool AddFrame(const uint8_t* pixels) override;
  // Writes the sheet to `out`; false when the picture could not be made or written.
  [[nodiscard]] bool WriteTo(std::FILE* out);

 private:
  static constexpr int32_t kColumns = 4;
  static constexpr int32_t kGap = 4;

  int32_t width_;
  int32_t height_;
  int32_t frameCount_;
  Palette palette_;
  int32_t added_ = 0;
  CairoSurface sheet_;
};
