/*
 * Thins a run of frames on its way to another sink.
 */
#include "preview/spaced_frames.h"

SpacedFrames::SpacedFrames(FrameSink& target, int32_t every, int32_t frames)
    : target_(target), every_(every), last_(frames - 1) {}

int32_t SpacedFrames::KeptCount(int32_t every, int32_t frames) {
  const int32_t multiples = (frames - 1) / every + 1;
  // For 10 frames and every 4: 9 / 4 + 1 = 3 multiples (0, 4, 8), plus the last.
  return (frames - 1) % every == 0 ? multiples : multiples + 1;
}

bool SpacedFrames::AddFrame(const uint8_t* pixels) {
  const int32_t index = seen_++;
  if (index % every_ != 0 && index != last_) return true;
  return target_.AddFrame(pixels);
}
