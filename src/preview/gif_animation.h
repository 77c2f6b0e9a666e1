#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "preview/frame_sink.h"
#include "render/indexed_picture.h"

// An animated GIF written frame by frame to an open stream: one global palette, looping
// forever (NETSCAPE2.0), every frame shown for the same delay. The first frame is stored
// whole; each later one as the smallest rectangle holding every pixel that differs from the
// frame before (a single pixel when none does), drawn over it (disposal "do not dispose").
class GifAnimation : public FrameSink {
 public:
  GifAnimation() = default;
  // Without Finish, the file is left unended and nothing more is written.
  ~GifAnimation() override;
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Writes the header, the palette and the looping block. Sizes are 1 to 65535;
  // `delayCentiseconds` is 0 to 65535. Returns false when a write failed.
  [[nodiscard]] bool Begin(std::FILE* out, int32_t width, int32_t height, const Palette& palette,
                           int32_t delayCentiseconds);
  [[nodiscard]] bool AddFrame(const uint8_t* pixels) override;
  // Writes the trailer; returns false when any write since Begin failed.
  [[nodiscard]] bool Finish();

 private:
  struct Rectangle {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
  };

  Rectangle ChangedRectangle(const uint8_t* pixels) const;
  bool PutFrame(const uint8_t* pixels, const Rectangle& area);
  static int Write(GifFileType* gif, const GifByteType* bytes, int length);

  GifFileType* gif_ = nullptr;
  std::FILE* out_ = nullptr;
  bool failed_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t delay_ = 0;
  bool first_ = true;
  std::vector<uint8_t> previous_;
  std::vector<GifPixelType> line_;
};
