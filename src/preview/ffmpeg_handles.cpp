/*
 * Builds a converter to mono for a given input format, and turns FFmpeg's log off.
 */
#include "preview/ffmpeg_handles.h"

Resampler MonoResampler(int inRate, AVSampleFormat inFormat, const AVChannelLayout& inLayout,
                        int outRate, AVSampleFormat outFormat) {
  SwrContext* context = nullptr;
  // The library takes the layouts as writable pointers but only reads them.
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  AVChannelLayout from{};
  if (av_channel_layout_copy(&from, &inLayout) < 0) return nullptr;
  const int made =
      swr_alloc_set_opts2(&context, &mono, outFormat, outRate, &from, inFormat, inRate, 0, nullptr);
  // The options call has taken what it needs, so the copy is released whether it succeeded or not.
  av_channel_layout_uninit(&from);
  if (made < 0) {
    return nullptr;
  }
  // Owned before swr_init, so that a failure there frees the context.
  Resampler resampler(context);
  if (swr_init(context) < 0) return nullptr;
  return resampler;
}

void SilenceFfmpegMessages() { av_log_set_level(AV_LOG_QUIET); }
