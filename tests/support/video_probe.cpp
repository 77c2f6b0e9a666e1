/*
 * Demuxes a media file and decodes it to the end. ProbeVideo hands each packet to its stream's
 * decoder and drains that decoder at once, adding pictures, sample counts and end times to one
 * ProbedVideo. Small owner structs release FFmpeg's objects on every return path. A failure to
 * open the file or its decoders leaves ok false and fills in error. Psnr stands apart and compares
 * two byte pictures, such as those Rgb makes.
 */
#include "support/video_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <limits>
#include <memory>

namespace {

struct Input {
  AVFormatContext* format = nullptr;
  ~Input() { avformat_close_input(&format); }
};
struct Codec {
  AVCodecContext* context = nullptr;
  ~Codec() { avcodec_free_context(&context); }
};
struct Frame {
  AVFrame* frame = av_frame_alloc();
  ~Frame() { av_frame_free(&frame); }
};
struct Packet {
  AVPacket* packet = av_packet_alloc();
  ~Packet() { av_packet_free(&packet); }
};

// The stream's parameters must be copied into the context before it is opened, as the decoder may
// need them to start. The context belongs to `codec` from its allocation, so a later failing step
// needs no cleanup here.
bool Open(AVFormatContext* format, int stream, Codec& codec) {
  const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
  codec.context = avcodec_alloc_context3(decoder);
  return decoder != nullptr && codec.context != nullptr &&
         avcodec_parameters_to_context(codec.context, format->streams[stream]->codecpar) >= 0 &&
         avcodec_open2(codec.context, decoder, nullptr) >= 0;
}

std::vector<uint8_t> Rgb(const AVFrame* frame) {
  // Source and target have the same size, so only the pixel format changes. Rows are packed
  // without padding: a picture 4 wide has 12 bytes per row.
  SwsContext* scaler = sws_getContext(
      frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
      frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
  std::vector<uint8_t> rgb(static_cast<std::size_t>(frame->width * frame->height * 3));
  uint8_t* planes[1] = {rgb.data()};
  const int strides[1] = {frame->width * 3};
  sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(scaler);
  return rgb;
}

void DrainVideo(AVCodecContext* codec, AVFrame* frame, const AVRational base, ProbedVideo& video) {
  // A packet may yield no frame or several. The call turns negative both when the decoder wants
  // more input and when it has ended, and either stops the loop.
  while (avcodec_receive_frame(codec, frame) >= 0) {
    video.frames.push_back(Rgb(frame));
    // Both terms are in ticks of the stream's time base: 960 + 40 ticks of 1/1000 s end at 1 s.
    const int64_t end = frame->best_effort_timestamp + frame->pkt_duration;
    video.videoSeconds = std::max(video.videoSeconds, static_cast<double>(end) * av_q2d(base));
    av_frame_unref(frame);
  }
}

void DrainAudio(AVCodecContext* codec, AVFrame* frame, ProbedVideo& video) {
  while (avcodec_receive_frame(codec, frame) >= 0) {
    video.audioSamples += frame->nb_samples;
    av_frame_unref(frame);
  }
}

}  // namespace

ProbedVideo ProbeVideo(const std::string& path) {
  ProbedVideo video;
  Input input;
  if (avformat_open_input(&input.format, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(input.format, nullptr) < 0) {
    video.error = "cannot open " + path;
    return video;
  }
  video.container = input.format->iformat->name;
  int videoIndex = -1, audioIndex = -1;
  for (unsigned i = 0; i < input.format->nb_streams; ++i) {
    const AVCodecParameters* p = input.format->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
      ++video.videoStreams;
      // With several streams of a kind, the last one's index and details are kept, while the count
      // covers them all.
      videoIndex = static_cast<int>(i);
      video.videoCodec = avcodec_get_name(p->codec_id);
      video.width = p->width;
      video.height = p->height;
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
      ++video.audioStreams;
      audioIndex = static_cast<int>(i);
      video.audioCodec = avcodec_get_name(p->codec_id);
      video.audioRate = p->sample_rate;
    }
  }
  Codec videoCodec, audioCodec;
  if (videoIndex < 0 || audioIndex < 0 || !Open(input.format, videoIndex, videoCodec) ||
      !Open(input.format, audioIndex, audioCodec)) {
    video.error = "no decodable video and audio stream";
    return video;
  }
  const AVRational videoBase = input.format->streams[videoIndex]->time_base;
  const AVRational audioBase = input.format->streams[audioIndex]->time_base;
  Frame frame;
  Packet packet;
  int64_t audioEnd = 0;
  while (av_read_frame(input.format, packet.packet) >= 0) {
    if (packet.packet->stream_index == videoIndex) {
      avcodec_send_packet(videoCodec.context, packet.packet);
      DrainVideo(videoCodec.context, frame.frame, videoBase, video);
    } else if (packet.packet->stream_index == audioIndex) {
      // The end comes from packet times, not decoded samples, and is the latest seen so far.
      audioEnd = std::max(audioEnd, packet.packet->pts + packet.packet->duration);
      avcodec_send_packet(audioCodec.context, packet.packet);
      DrainAudio(audioCodec.context, frame.frame, video);
    }
    av_packet_unref(packet.packet);
  }
  // A null packet tells the decoder that input is over, so it releases the frames it still holds;
  // without this the last pictures or samples could be missing.
  avcodec_send_packet(videoCodec.context, nullptr);
  DrainVideo(videoCodec.context, frame.frame, videoBase, video);
  avcodec_send_packet(audioCodec.context, nullptr);
  DrainAudio(audioCodec.context, frame.frame, video);
  // The padding is counted in samples, hence the division by the sample rate: 480 samples at 48000
  // Hz take off 0.01 s.
  const int64_t delay = input.format->streams[audioIndex]->codecpar->initial_padding;
  video.audioSeconds = static_cast<double>(audioEnd) * av_q2d(audioBase) -
                       static_cast<double>(delay) / video.audioRate;
  video.ok = true;
  return video;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    sum += d * d;
  }
  // Equal pictures would otherwise divide by zero below.
  if (sum == 0) return std::numeric_limits<double>::infinity();
  const double mse = sum / static_cast<double>(a.size());
  // 255 is the largest byte value. If every byte differs by 1, the mean square error is 1 and the
  // result about 48.13 dB.
  return 10 * std::log10(255.0 * 255.0 / mse);
}
