/*
 * Encodes palette frames and their sound into one container through FFmpeg, writing to a stdio
 * stream by callbacks. Begin builds the muxer, both encoders and the whole converted sound, then
 * writes the header; AddFrame and Finish need it to have succeeded. AddFrame turns indices into
 * RGB, then YUV, encodes the picture and sends the sound chunks that fit before that frame's end.
 * Finish sends what is left, drains both encoders and closes the container. All of them work on
 * one State, whose counters supply the timestamps.
 */
#include "preview/video_file.h"

#include <cstring>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

#include "preview/ffmpeg_handles.h"
#include "render/sound_source.h"

namespace {

struct OutputFreer {
  void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
// libavformat may replace the buffer it was given, so the current one is freed through the
// context, and first, because avio_context_free leaves it behind. The FILE is not closed here; it
// stays the caller's.
struct IoFreer {
  void operator()(AVIOContext* io) const {
    if (io == nullptr) return;
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

constexpr int kIoBuffer = 1 << 16;

// A short write, such as on a full disk, is reported as an I/O error rather than as a smaller
// count.
int WritePacket(void* opaque, uint8_t* bytes, int size) {
  auto* out = static_cast<std::FILE*>(opaque);
  return std::fwrite(bytes, 1, static_cast<std::size_t>(size), out) ==
                 static_cast<std::size_t>(size)
             ? size
             : AVERROR(EIO);
}

// Muxers seek back to fill in sizes and times known only at the end. AVSEEK_SIZE asks for the
// stream's length, found by going to the end and returning, so that the write position is
// unchanged. AVSEEK_FORCE is only a hint and is masked off because fseeko does not know it.
int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* out = static_cast<std::FILE*>(opaque);
  if (whence == AVSEEK_SIZE) {
    const off_t here = ftello(out);
    if (here < 0 || fseeko(out, 0, SEEK_END) != 0) return -1;
    const off_t size = ftello(out);
    return fseeko(out, here, SEEK_SET) == 0 ? size : -1;
  }
  if (fseeko(out, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
  return ftello(out);
}

const char* VideoEncoderName(VideoKind kind) {
  return kind == VideoKind::kWebm ? "libvpx-vp9" : "libx264";
}
const char* SoundEncoderName(VideoKind kind) {
  return kind == VideoKind::kWebm ? "libopus" : "aac";
}

// 4:2:0 video stores colour at half size both ways, so sides must be even: 15 becomes 16, 16
// stays.
int32_t Even(int32_t side) { return side + (side & 1); }

}  // namespace

bool HasVideoEncoders(VideoKind kind, std::string& missing) {
  // `missing` is set only on failure, to the first encoder not found, video before sound.
  for (const char* name : {VideoEncoderName(kind), SoundEncoderName(kind)}) {
    if (avcodec_find_encoder_by_name(name) == nullptr) {
      missing = name;
      return false;
    }
  }
  return true;
}

// Members are destroyed in reverse order, so `format` goes before the `io` it points to. The two
// streams belong to `format` and `sound` to the caller. `frame` counts the pictures accepted and
// is also the next one's timestamp.
struct VideoFile::State {
  VideoSettings settings;
  const SoundSource* sound = nullptr;
  std::unique_ptr<AVIOContext, IoFreer> io;
  std::unique_ptr<AVFormatContext, OutputFreer> format;
  CodecContext video;
  CodecContext audio;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  Scaler scaler;
  FramePtr picture;
  FramePtr soundFrame;
  PacketPtr packet;
  std::vector<uint8_t> rgb;
  std::vector<uint8_t> soundBytes;  // the whole sound, in the encoder's format and rate
  int64_t soundSent = 0;            // samples of soundBytes handed to the encoder
  int64_t frame = 0;
  bool headerWritten = false;
  bool failed = false;

  bool OpenVideo();
  bool OpenAudio();
  bool ConvertSound();
  bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
  bool SendSoundUpTo(int64_t samples, bool last);
  void Paint(const uint8_t* pixels);
};

bool VideoFile::State::OpenVideo() {
  const AVCodec* encoder = avcodec_find_encoder_by_name(VideoEncoderName(settings.kind));
  if (encoder == nullptr) return false;
  video.reset(avcodec_alloc_context3(encoder));
  if (!video) return false;
  video->width = Even(settings.width * settings.scale);
  video->height = Even(settings.height * settings.scale);
  video->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick lasts one frame, 100 / 3000 s at 30 a second, so a picture's timestamp is simply its
  // number.
  video->time_base = AVRational{100, settings.fpsHundredths};
  video->framerate = AVRational{settings.fpsHundredths, 100};
  video->gop_size = 60;
  // These tags name the matrix and range that swscale uses by default, so players turn the colours
  // back the same way.
  video->colorspace = AVCOL_SPC_SMPTE170M;
  video->color_range = AVCOL_RANGE_MPEG;
  // hardware_concurrency may return 0 when the count is unknown.
  video->thread_count = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Some containers keep the codec headers once, outside the packets. The encoder must be told
  // before it is opened.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (settings.kind == VideoKind::kWebm) {
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    av_dict_set(&options, "row-mt", "1", 0);
    av_dict_set(&options, "crf", "18", 0);
    // libvpx treats crf as constant quality only when the bit rate is zero; otherwise the rate
    // would act as a limit.
    av_dict_set(&options, "b", "0", 0);
  } else {
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "crf", "12", 0);
  }
  const bool opened = avcodec_open2(video.get(), encoder, &options) >= 0;
  av_dict_free(&options);
  if (!opened) return false;
  videoStream = avformat_new_stream(format.get(), nullptr);
  // The parameters are copied after opening because the encoder produces its header data only
  // then.
  if (videoStream == nullptr ||
      avcodec_parameters_from_context(videoStream->codecpar, video.get()) < 0) {
    return false;
  }
  videoStream->time_base = video->time_base;
  videoStream->avg_frame_rate = video->framerate;
  picture.reset(av_frame_alloc());
  if (!picture) return false;
  picture->format = video->pix_fmt;
  picture->width = video->width;
  picture->height = video->height;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return false;
  // Both sizes are equal, so this converts only the pixel format; Paint has already done the
  // enlarging.
  scaler.reset(sws_getContext(video->width, video->height, AV_PIX_FMT_RGB24, video->width,
                              video->height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr,
                              nullptr));
  rgb.resize(static_cast<std::size_t>(video->width) * static_cast<std::size_t>(video->height) * 3);
  return scaler != nullptr;
}

bool VideoFile::State::OpenAudio() {
  const AVCodec* encoder = avcodec_find_encoder_by_name(SoundEncoderName(settings.kind));
  if (encoder == nullptr) return false;
  audio.reset(avcodec_alloc_context3(encoder));
  if (!audio) return false;
  // Opus does not take every rate, 44100 among those refused, so WebM uses 48000. FFmpeg's AAC
  // encoder needs planar floats. With one channel, planar and packed samples lie alike, so the
  // code below can use data[0] for both.
  audio->sample_rate = settings.kind == VideoKind::kWebm ? 48000 : kSoundRate;
  audio->sample_fmt = settings.kind == VideoKind::kWebm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (av_channel_layout_copy(&audio->ch_layout, &mono) < 0) return false;
  audio->bit_rate = 96000;
  audio->time_base = AVRational{1, audio->sample_rate};
  if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(audio.get(), encoder, nullptr) < 0) return false;
  audioStream = avformat_new_stream(format.get(), nullptr);
  if (audioStream == nullptr ||
      avcodec_parameters_from_context(audioStream->codecpar, audio.get()) < 0) {
    return false;
  }
  audioStream->time_base = audio->time_base;
  soundFrame.reset(av_frame_alloc());
  // Conversion comes last because it reads the rate and sample format set above.
  return soundFrame != nullptr && ConvertSound();
}

// The sound of all frames, from the renderer's rate to the encoder's, converted once.
bool VideoFile::State::ConvertSound() {
  // The start of the frame after the last one is the length of the whole sound in samples.
  const int64_t count = FrameStart(settings.frames, settings.fpsHundredths);
  std::vector<int16_t> samples(static_cast<std::size_t>(count));
  for (int64_t n = 0; n < count; ++n) samples[static_cast<std::size_t>(n)] = sound->At(n);
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  Resampler resampler =
      MonoResampler(kSoundRate, AV_SAMPLE_FMT_S16, mono, audio->sample_rate, audio->sample_fmt);
  if (!resampler) return false;
  const int bytes = av_get_bytes_per_sample(audio->sample_fmt);
  const int room = swr_get_out_samples(resampler.get(), static_cast<int>(count)) + 64;
  soundBytes.resize(static_cast<std::size_t>(room) * static_cast<std::size_t>(bytes));
  uint8_t* output = soundBytes.data();
  const auto* input = reinterpret_cast<const uint8_t*>(samples.data());
  const int made = swr_convert(resampler.get(), &output, room, &input, static_cast<int>(count));
  if (made < 0) return false;
  uint8_t* rest = soundBytes.data() + static_cast<std::ptrdiff_t>(made) * bytes;
  // The resampler holds back some samples; a call without input drains them to just after the
  // first `made`.
  const int tail = swr_convert(resampler.get(), &rest, room - made, nullptr, 0);
  if (tail < 0) return false;
  // Exactly the frames' length at the encoder's rate, so that sound and picture end together.
  const int64_t wanted = av_rescale(count, audio->sample_rate, kSoundRate);
  // A longer result is cut and a shorter one ends in zeros, which are silence in both formats. Two
  // seconds at 48000 become exactly 96000 samples.
  soundBytes.resize(static_cast<std::size_t>(wanted) * static_cast<std::size_t>(bytes), 0);
  return true;
}

// One input may yield no packet or several, so packets are taken until the encoder wants more
// input (EAGAIN) or is drained (EOF). A null `input` starts the draining, after which the encoder
// accepts no more frames.
bool VideoFile::State::Send(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
  if (avcodec_send_frame(codec, input) < 0) return false;
  for (;;) {
    const int got = avcodec_receive_packet(codec, packet.get());
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    // Writing the header may change a stream's time base. WebM counts milliseconds, so picture 3
    // at 30 a second moves from 3 to 100.
    av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, ready for the next turn.
    // It may hold packets back to order sound and picture by time.
    if (av_interleaved_write_frame(format.get(), packet.get()) < 0) return false;
  }
}

// Hands the encoder whole sound frames up to sample `samples` (all that is left when `last`).
bool VideoFile::State::SendSoundUpTo(int64_t samples, bool last) {
  const int bytes = av_get_bytes_per_sample(audio->sample_fmt);
  const int64_t total = static_cast<int64_t>(soundBytes.size()) / bytes;
  // A frame_size of 0 means the encoder takes chunks of any length.
  const int64_t size = audio->frame_size > 0 ? audio->frame_size : 1024;
  const int64_t until = last ? total : std::min(samples, total);
  // With chunks of 960 and 1600 samples a picture, the first picture sends one chunk and leaves
  // 640 waiting; the second brings the limit to 3200 and sends two more, up to 2880.
  while (soundSent < until && (last || soundSent + size <= until)) {
    const int64_t count = std::min(size, total - soundSent);
    AVFrame* chunk = soundFrame.get();
    // The encoder may still hold the previous chunk, so our reference is dropped and a new buffer
    // is allocated. Unref also clears the fields, hence setting them each time.
    av_frame_unref(chunk);
    chunk->nb_samples = static_cast<int>(size);
    chunk->format = audio->sample_fmt;
    chunk->sample_rate = audio->sample_rate;
    if (av_channel_layout_copy(&chunk->ch_layout, &audio->ch_layout) < 0 ||
        av_frame_get_buffer(chunk, 0) < 0) {
      return false;
    }
    // The final chunk may be short; it is still sent at full size, with silence after its `count`
    // samples.
    std::memset(chunk->data[0], 0, static_cast<std::size_t>(size * bytes));
    std::memcpy(chunk->data[0], soundBytes.data() + soundSent * bytes,
                static_cast<std::size_t>(count * bytes));
    chunk->pts = soundSent;
    soundSent += count;
    if (!Send(audio.get(), audioStream, chunk)) return false;
  }
  return true;
}

void VideoFile::State::Paint(const uint8_t* pixels) {
  const int32_t width = video->width;
  const int32_t scale = settings.scale;
  for (int32_t y = 0; y < video->height; ++y) {
    // The clamp repeats the last row, and below the last column, where Even added one. A width of
    // 5 at scale 3 is 15, made 16: x = 15 gives column 5, clamped to 4.
    const int32_t row = std::min(y / scale, settings.height - 1);
    uint8_t* out = rgb.data() + static_cast<std::ptrdiff_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x) {
      const int32_t column = std::min(x / scale, settings.width - 1);
      const Rgb& colour = settings.palette[pixels[row * settings.width + column]];
      out[3 * x] = colour.r;
      out[3 * x + 1] = colour.g;
      out[3 * x + 2] = colour.b;
    }
  }
}

VideoFile::VideoFile() : state_(std::make_unique<State>()) {}
VideoFile::~VideoFile() = default;

bool VideoFile::Begin(std::FILE* out, const VideoSettings& settings, const SoundSource& sound) {
  State& s = *state_;
  s.settings = settings;
  s.sound = &sound;
  AVFormatContext* made = nullptr;
  if (avformat_alloc_output_context2(
          &made, nullptr, settings.kind == VideoKind::kWebm ? "webm" : "mp4", nullptr) < 0) {
    return false;
  }
  s.format.reset(made);
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  if (buffer == nullptr) return false;
  // The context takes over the buffer only on success; until then it must be freed by hand.
  s.io.reset(avio_alloc_context(buffer, kIoBuffer, 1, out, nullptr, WritePacket, Seek));
  if (!s.io) {
    av_free(buffer);
    return false;
  }
  s.format->pb = s.io.get();
  // This flag keeps libavformat from closing the stream itself, since `io` owns it.
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  s.packet.reset(av_packet_alloc());
  // Both streams must exist before the header, which describes them.
  if (!s.packet || !s.OpenVideo() || !s.OpenAudio()) return false;
  s.headerWritten = avformat_write_header(s.format.get(), nullptr) >= 0;
  return s.headerWritten;
}

bool VideoFile::AddFrame(const uint8_t* pixels) {
  State& s = *state_;
  // Frames past the promised number are refused because the sound was cut to that length. This
  // does not set `failed`, so Finish can still succeed.
  if (s.failed || s.frame >= s.settings.frames) return false;
  s.Paint(pixels);
  const uint8_t* planes[1] = {s.rgb.data()};
  const int strides[1] = {s.video->width * 3};
  // The encoder may still be reading the last picture; making the frame writable then gives it a
  // buffer of its own.
  if (av_frame_make_writable(s.picture.get()) < 0 ||
      sws_scale(s.scaler.get(), planes, strides, 0, s.video->height, s.picture->data,
                s.picture->linesize) != s.video->height) {
    s.failed = true;
    return false;
  }
  s.picture->pts = s.frame;
  ++s.frame;
  // `frame` is already advanced, so this is where the picture just sent ends, in samples at the
  // encoder's rate.
  const int64_t soundEnd =
      av_rescale(FrameStart(s.frame, s.settings.fpsHundredths), s.audio->sample_rate, kSoundRate);
  s.failed =
      !s.Send(s.video.get(), s.videoStream, s.picture.get()) || !s.SendSoundUpTo(soundEnd, false);
  return !s.failed;
}

bool VideoFile::Finish() {
  State& s = *state_;
  if (s.failed || !s.headerWritten) return false;
  // The leftover sound must go in before the null frame that ends its encoder, and both encoders
  // must be empty before the trailer. The 0 is ignored because `last` is set.
  if (!s.SendSoundUpTo(0, true) || !s.Send(s.audio.get(), s.audioStream, nullptr) ||
      !s.Send(s.video.get(), s.videoStream, nullptr)) {
    return false;
  }
  if (av_write_trailer(s.format.get()) < 0) return false;
  // Bytes still in the I/O buffer are pushed out first, so that a failed write among them shows in
  // `error`.
  avio_flush(s.io.get());
  return s.io->error == 0;
}
