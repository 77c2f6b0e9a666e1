#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A video file as FFmpeg's demuxers and decoders read it back: its streams, their lengths and
// every picture decoded to RGB. Independent of the project's writer but for the library.
struct ProbedVideo {
  bool ok = false;
  std::string error;
  std::string container;   // the demuxer's name, "matroska,webm" or "mov,mp4,..."
  std::string videoCodec;  // "vp9", "h264"
  std::string audioCodec;  // "opus", "aac"
  int videoStreams = 0;
  int audioStreams = 0;
  int width = 0;
  int height = 0;
  double videoSeconds = 0;   // the last decoded picture's end
  double audioSeconds = 0;   // the audio stream's last packet's end, less the encoder's delay
  int64_t audioSamples = 0;  // decoded audio samples
  int audioRate = 0;
  std::vector<std::vector<uint8_t>> frames;  // width * height * 3 bytes each
};

ProbedVideo ProbeVideo(const std::string& path);

// The peak signal-to-noise ratio, in dB, of two equal-sized byte pictures (infinity when equal).
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
