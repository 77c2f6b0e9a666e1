#include "preview/animation.h"

#include <utility>
#include <vector>

#include "preview/feed_line.h"
#include "preview/frame_sink.h"
#include "preview/frame_step.h"
#include "preview/translation_table.h"

bool Animate(const TranslationTable& table, IndexedPicture picture, int32_t frames, bool feed,
             FrameSink& sink) {
  const uint8_t feedColour = BrightestIndex(picture.palette);
  IndexedPicture next = picture;
  for (int32_t frame = 0; frame < frames; ++frame) {
    if (frame > 0) {
      StepFrame(table, picture.pixels.data(), next.pixels.data());
      std::swap(picture.pixels, next.pixels);
    }
    if (feed) DrawFeedLine(picture, frame, feedColour);
    if (!sink.AddFrame(picture.pixels.data())) return false;
  }
  return true;
}
