#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "preview/frame_sink.h"
#include "render/indexed_picture.h"

class SoundSource;

// The two kinds of video a preview writes.
enum class VideoKind { kWebm, kMp4 };

// What a video holds: frames of width x height indices shown through `palette`, each pixel
// `scale` x `scale` (the picture grown by one copied column or row where a side would be odd),
// `frames` frames at fpsHundredths / 100 a second, and the sound of those frames from `sound`.
struct VideoSettings {
  VideoKind kind = VideoKind::kWebm;
  int32_t width = 0;
  int32_t height = 0;
  int32_t scale = 1;
  int32_t fpsHundredths = 3000;
  int64_t frames = 1;
  Palette palette{};
};

// Whether FFmpeg here has the encoders `kind` needs; false with the missing one's name.
bool HasVideoEncoders(VideoKind kind, std::string& missing);

// A video being written: set up with its settings and sound, given its frames, finished.
class VideoWriter : public FrameSink {
 public:
  // Sets up the encoders and writes the header; `sound` must outlive the writer. False when
  // FFmpeg refuses anything.
  [[nodiscard]] virtual bool Begin(std::FILE* out, const VideoSettings& settings,
                                   const SoundSource& sound) = 0;
  // Writes the rest of the sound, empties the encoders and writes the trailer.
  [[nodiscard]] virtual bool Finish() = 0;
};

// A video with sound written frame by frame to an open, seekable stream: VP9 and Opus in
// WebM, or H.264 and AAC in MP4. The sound of frame k is written with it, so picture and sound
// stay in step.
class VideoFile : public VideoWriter {
 public:
  VideoFile();
  ~VideoFile() override;
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  [[nodiscard]] bool Begin(std::FILE* out, const VideoSettings& settings,
                           const SoundSource& sound) override;
  [[nodiscard]] bool AddFrame(const uint8_t* pixels) override;
  [[nodiscard]] bool Finish() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
