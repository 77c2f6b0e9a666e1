#pragma once

#include <cstdint>
#include <vector>

#include "render/fade.h"

class SoundSource;
struct TranslationTable;

// What is drawn into each frame.
enum class FeedStyle : int32_t {
  kNone = 0,     // nothing: frame 0's picture is all there is
  kPicture = 1,  // the same, named for the picture frame 0 holds (the test picture or a photo)
  kZigzag = 2,   // a moving zig-zag line (no sound)
  kLine = 3,     // the frame's sound as a line across the picture
  kDots = 4,     // ... as dots
  kBand = 5,     // ... as a filled band
  kCircle = 6,   // ... as a ring about the centre
};

// The renderer's policies; the caller picks them from the command line or the page.
struct RenderSettings {
  FeedStyle feed = FeedStyle::kPicture;
  FadeMode fade = FadeMode::kNone;
  int32_t decay = 2;             // 0 .. kMaxDecay
  bool cycle = false;            // shown index moves up one a frame (CycledIndex)
  int32_t fpsHundredths = 3000;  // frames per 100 s: which sound each frame draws
  uint8_t colour = 255;          // the index the feed draws in
};

// The visualiser's screen, frame by frame, in integers: frame 0 is the start picture with the
// feed drawn in; each next frame fades the one before, moves every pixel p to where the
// table's cell p takes its colour from (next[p] = faded[source[p]]), and draws the feed of its
// own slice of sound. The table and the sound must outlive the renderer; its buffers are
// allocated once and nothing per frame.
class FrameRenderer {
 public:
  // `start` holds width * height indices of the table's grid.
  FrameRenderer(const TranslationTable& table, const RenderSettings& settings,
                const SoundSource& sound, std::vector<uint8_t> start);

  // Makes the next frame (frame 0 on the first call) and returns its width * height shown
  // indices, valid until the next call.
  const uint8_t* Next();

 private:
  void Advance();
  void Feed();

  const TranslationTable& table_;
  RenderSettings settings_;
  const SoundSource& sound_;
  int64_t frame_ = -1;
  std::vector<uint8_t> picture_;
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> shown_;
};
