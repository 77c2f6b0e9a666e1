#pragma once

#include <cstdint>

#include "base/progress_bar.h"
#include "preview/frame_sink.h"

// The progress of a preview's frames, as they reach their sink, shown on a progress bar (the
// table's rows move it through table/bar_progress.h).

// Passes frames on to `sink` and moves the bar by one of `frames` each.
class FramesOnBar : public FrameSink {
 public:
  FramesOnBar(FrameSink& sink, ProgressBar& bar, int64_t frames)
      : sink_(sink), bar_(bar), frames_(frames) {}
  bool AddFrame(const uint8_t* pixels) override {
    bar_.Update(++done_, frames_);
    return sink_.AddFrame(pixels);
  }

 private:
  FrameSink& sink_;
  ProgressBar& bar_;
  int64_t frames_;
  int64_t done_ = 0;
};
