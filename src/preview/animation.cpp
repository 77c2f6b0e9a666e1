/*
 * Plays a picture through a translation table: Animate builds a renderer from the table, picture
 * and feed choice, and PlayFrames pulls frames from it into the sink.
 */
#include "preview/animation.h"

#include <utility>

#include "preview/frame_sink.h"
#include "render/frame_renderer.h"
#include "render/sound_source.h"
#include "render/translation_table.h"

bool PlayFrames(FrameRenderer& renderer, int32_t frames, FrameSink& sink) {
  for (int32_t frame = 0; frame < frames; ++frame) {
    // The renderer has already produced the refused frame, so it does not come again if the caller
    // continues with the same renderer.
    if (!sink.AddFrame(renderer.Next())) return false;
  }
  return true;
}

bool Animate(const TranslationTable& table, IndexedPicture picture, int32_t frames, bool feed,
             FrameSink& sink) {
  RenderSettings settings;
  settings.feed = feed ? FeedStyle::kZigzag : FeedStyle::kPicture;
  settings.colour = BrightestIndex(picture.palette);
  const BuiltinSignal silence;
  FrameRenderer renderer(table, settings, silence, std::move(picture.pixels));
  return PlayFrames(renderer, frames, sink);
}
