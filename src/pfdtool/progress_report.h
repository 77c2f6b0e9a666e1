#pragma once

#include <cstdint>

#include "base/progress_bar.h"
#include "preview/frame_sink.h"
#include "table/table_progress.h"

// The progress of pfdtool's long commands, as the table engine and the frame sinks report it,
// shown on one progress bar.

// Each row of a table compiled in memory moves the bar.
class TableRowsOnBar : public TableProgress {
 public:
  explicit TableRowsOnBar(ProgressBar& bar) : bar_(bar) {}
  void RowWritten(int32_t rowsWritten, int32_t rows) override { bar_.Update(rowsWritten, rows); }
  void Finished() override {}

 private:
  ProgressBar& bar_;
};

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
