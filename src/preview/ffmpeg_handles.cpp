#include "preview/ffmpeg_handles.h"

Resampler MonoResampler(int inRate, AVSampleFormat inFormat, const AVChannelLayout& inLayout,
                        int outRate, AVSampleFormat outFormat) {
  SwrContext* context = nullptr;
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (swr_alloc_set_opts2(&context, &mono, outFormat, outRate, &inLayout, inFormat, inRate, 0,
                          nullptr) < 0) {
    return nullptr;
  }
  Resampler resampler(context);
  if (swr_init(context) < 0) return nullptr;
  return resampler;
}
