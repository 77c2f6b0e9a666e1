/*
 * Runs the frame loop over two buffers: each step writes the faded, moved picture into `scratch_`
 * and swaps it into `picture_`, then the feed is drawn on top and so takes part in later fades and
 * moves. Colour cycling goes to a third buffer, so it changes only what is shown and never builds
 * up.
 */
#include "render/frame_renderer.h"

#include <utility>

#include "render/feed_line.h"
#include "render/frame_step.h"
#include "render/palettes.h"
#include "render/sound_source.h"
#include "render/translation_table.h"
#include "render/wave_feed.h"

// The sizes come from `picture_` because `start` has been moved from; this relies on `picture_`
// being declared first.
FrameRenderer::FrameRenderer(const TranslationTable& table, const RenderSettings& settings,
                             const SoundSource& sound, std::vector<uint8_t> start)
    : table_(table),
      settings_(settings),
      sound_(sound),
      picture_(std::move(start)),
      scratch_(picture_.size()),
      shown_(settings.cycle ? picture_.size() : 0) {}

const uint8_t* FrameRenderer::Next() {
  ++frame_;
  // The count starts at -1, so the first call shows the start picture without a fade or move.
  if (frame_ > 0) Advance();
  Feed();
  if (!settings_.cycle) return picture_.data();
  for (std::size_t p = 0; p < picture_.size(); ++p) shown_[p] = CycledIndex(picture_[p], frame_);
  return shown_.data();
}

void FrameRenderer::Advance() {
  const uint32_t* source = table_.source.data();
  const std::size_t count = table_.source.size();
  switch (settings_.fade) {
    case FadeMode::kNone:
      StepFrame(table_, picture_.data(), scratch_.data());
      break;
    case FadeMode::kDecay:
      // Decay touches each pixel alone, so it may follow the move.
      for (std::size_t p = 0; p < count; ++p) {
        scratch_[p] = Decayed(picture_[source[p]], settings_.decay);
      }
      break;
    case FadeMode::kBlur:
      BlurPicture(picture_.data(), scratch_.data(), table_.width, table_.height, settings_.decay);
      // The blurred picture becomes the source of the move, which frees the other buffer for the
      // result. The swap after the switch then applies as in the other modes.
      std::swap(picture_, scratch_);
      StepFrame(table_, picture_.data(), scratch_.data());
      break;
  }
  std::swap(picture_, scratch_);
}

void FrameRenderer::Feed() {
  const WaveCanvas canvas{picture_.data(), table_.width, table_.height};
  const int64_t first = FrameStart(frame_, settings_.fpsHundredths);
  // Taking the difference of two starts makes the slices join without gap or overlap, even if
  // their lengths vary.
  const int64_t count = FrameStart(frame_ + 1, settings_.fpsHundredths) - first;
  switch (settings_.feed) {
    case FeedStyle::kNone:
    case FeedStyle::kPicture:
      return;
    case FeedStyle::kZigzag:
      DrawFeedLine(canvas, frame_, settings_.colour);
      return;
    case FeedStyle::kLine:
      return DrawWave(canvas, WaveStyle::kLine, sound_, first, count, settings_.colour);
    case FeedStyle::kDots:
      return DrawWave(canvas, WaveStyle::kDots, sound_, first, count, settings_.colour);
    case FeedStyle::kBand:
      return DrawWave(canvas, WaveStyle::kBand, sound_, first, count, settings_.colour);
    case FeedStyle::kCircle:
      return DrawWave(canvas, WaveStyle::kCircle, sound_, first, count, settings_.colour);
  }
}
