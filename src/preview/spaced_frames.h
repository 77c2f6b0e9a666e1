#pragma once

#include <cstdint>

#include "preview/frame_sink.h"

// Passes on every `every`-th frame of a run of `frames` (frames 0, every, 2 every, ...) and
// always the last one, so that a still sheet shows how far the picture has moved by the end.
class SpacedFrames : public FrameSink {
 public:
  // `every` and `frames` are at least 1; `target` outlives this sink.
  SpacedFrames(FrameSink& target, int32_t every, int32_t frames);

  // How many of `frames` frames are passed on.
  static int32_t KeptCount(int32_t every, int32_t frames);

  bool AddFrame(const uint8_t* pixels) override;

 private:
  FrameSink& target_;
  int32_t every_;
  int32_t last_;
  int32_t seen_ = 0;
};
