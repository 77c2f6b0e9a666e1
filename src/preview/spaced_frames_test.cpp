/*
 * Feeds numbered one-byte frames through SpacedFrames into a recording sink and compares what
 * arrives with a hand-written list, and the list's size with KeptCount.
 */
#include "preview/spaced_frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Remembers the first pixel of every frame it is given.
class Recorder : public FrameSink {
 public:
  bool AddFrame(const uint8_t* pixels) override {
    firsts.push_back(pixels[0]);
    return true;
  }
  std::vector<uint8_t> firsts;
};

TEST(SpacedFrames, KeepsEveryNthFrameAndTheLast) {
  struct Case {
    int32_t every;
    int32_t frames;
    std::vector<uint8_t> kept;
  };
  // Of 60 frames by 15, the last, 59, is kept though it is no multiple of 15; frame 60 of 61 is
  // both and appears once, as does the only frame of a run of one.
  const Case cases[] = {
      {20, 61, {0, 20, 40, 60}}, {15, 60, {0, 15, 30, 45, 59}}, {1, 3, {0, 1, 2}}, {5, 1, {0}},
      {100, 4, {0, 3}},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    SpacedFrames spaced(recorder, c.every, c.frames);
    for (int32_t k = 0; k < c.frames; ++k) {
      const uint8_t pixel = static_cast<uint8_t>(k);
      ASSERT_TRUE(spaced.AddFrame(&pixel));
    }
    EXPECT_EQ(recorder.firsts, c.kept) << c.every << " of " << c.frames;
    EXPECT_EQ(SpacedFrames::KeptCount(c.every, c.frames), static_cast<int32_t>(c.kept.size()));
  }
}

}  // namespace
