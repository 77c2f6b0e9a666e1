#pragma once

#include <cstdint>

// Where the frames of a preview go, one at a time and in order. Each frame is
// width * height palette indices of the size the sink was started with.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Takes one frame; false once writing has failed (later frames are then ignored).
  [[nodiscard]] virtual bool AddFrame(const uint8_t* pixels) = 0;
};
