/*
 * Decodes the sound in a media file into mono 16-bit samples through FFmpeg. ReadSoundFile opens
 * the file, picks a stream and sets up the codec and resampler, answering a failed step with a
 * fault and a reason. SoundDecoder then does the work: Run reads packets, Drain takes decoded
 * frames out of the codec, and Convert appends their resampled samples. SoundDecoder only borrows
 * the FFmpeg objects, so their owners in ReadSoundFile must outlive it.
 */
#include "preview/sound_file.h"

#include <filesystem>

#include "preview/ffmpeg_handles.h"
#include "render/sound_source.h"

namespace {

// Decodes and converts packets of the chosen stream until the file ends or enough is held.
class SoundDecoder {
 public:
  SoundDecoder(AVFormatContext* format, int stream, AVCodecContext* codec, SwrContext* resampler,
               int64_t maxSamples)
      : format_(format), stream_(stream), codec_(codec), resampler_(resampler), max_(maxSamples) {}

  bool Run(std::vector<int16_t>& samples) {
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) return false;
    // The limit is tested between packets, so samples may overshoot it; the cut comes at the end.
    while (static_cast<int64_t>(samples.size()) < max_ &&
           av_read_frame(format_, packet.get()) >= 0) {
      const bool ours = packet->stream_index == stream_;
      const bool sent = !ours || avcodec_send_packet(codec_, packet.get()) >= 0;
      // Released before the result is looked at, so that packets of other streams and refused ones
      // are let go too.
      av_packet_unref(packet.get());
      if (!sent) return false;
      if (ours && !Drain(frame.get(), samples)) return false;
    }
    // A null packet tells the codec that the input has ended, so it gives up the frames it held
    // back. Those pass through the resampler, which is why its own remainder is flushed only
    // afterwards, by the null Convert.
    avcodec_send_packet(codec_, nullptr);
    if (!Drain(frame.get(), samples) || !Convert(nullptr, 0, samples)) return false;
    if (static_cast<int64_t>(samples.size()) > max_) samples.resize(static_cast<std::size_t>(max_));
    return true;
  }

 private:
  bool Drain(AVFrame* frame, std::vector<int16_t>& samples) {
    for (;;) {
      const int got = avcodec_receive_frame(codec_, frame);
      // EAGAIN means the codec wants another packet, and EOF that it has been emptied; neither is
      // a failure.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      const bool converted =
          Convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, samples);
      av_frame_unref(frame);
      if (!converted) return false;
    }
  }

  bool Convert(const uint8_t** input, int count, std::vector<int16_t>& samples) {
    // An upper bound on the output. The vector grows by it and then shrinks to what was made: 1000
    // held, room for 600 and 512 made leave 1512.
    const int room = swr_get_out_samples(resampler_, count);
    if (room < 0) return false;
    const std::size_t at = samples.size();
    samples.resize(at + static_cast<std::size_t>(room));
    // Taken after the resize, which may move the samples.
    auto* output = reinterpret_cast<uint8_t*>(samples.data() + at);
    const int made = swr_convert(resampler_, &output, room, input, count);
    if (made < 0) return false;
    samples.resize(at + static_cast<std::size_t>(made));
    return true;
  }

  AVFormatContext* format_;
  int stream_;
  AVCodecContext* codec_;
  SwrContext* resampler_;
  int64_t max_;
};

std::optional<std::vector<int16_t>> NotSound(SoundFileFault& fault, std::string& error,
                                             const std::string& path, const char* why) {
  fault = SoundFileFault::kNotSound;
  error = "'" + path + "' " + why;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<int16_t>> ReadSoundFile(const std::string& path, int64_t maxSamples,
                                                  SoundFileFault& fault, std::string& error) {
  std::error_code code;
  // The error code overload does not throw; a directory is refused here as well.
  if (!std::filesystem::is_regular_file(path, code)) {
    fault = SoundFileFault::kMissing;
    error = "cannot open the sound file '" + path + "'";
    return std::nullopt;
  }
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
    return NotSound(fault, error, path, "is no sound file FFmpeg can read");
  }
  // Owned only from here, because avformat_open_input frees the context itself when it fails.
  FormatInput format(opened);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) {
    return NotSound(fault, error, path, "is no sound file FFmpeg can read");
  }
  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (stream < 0 || decoder == nullptr) return NotSound(fault, error, path, "holds no sound");
  CodecContext codec(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(codec.get(), decoder, nullptr) < 0) {
    return NotSound(fault, error, path, "holds sound that cannot be decoded");
  }
  // Asked for after avcodec_open2, since opening the codec can still settle its sample format.
  Resampler resampler = MonoResampler(codec->sample_rate, codec->sample_fmt, codec->ch_layout,
                                      kSoundRate, AV_SAMPLE_FMT_S16);
  if (!resampler) return NotSound(fault, error, path, "holds sound that cannot be converted");
  std::vector<int16_t> samples;
  SoundDecoder decoding(format.get(), stream, codec.get(), resampler.get(), maxSamples);
  // An empty result counts as a failure, so success carries at least one sample.
  if (!decoding.Run(samples) || samples.empty()) {
    return NotSound(fault, error, path, "holds sound that cannot be decoded");
  }
  fault = SoundFileFault::kNone;
  return samples;
}
