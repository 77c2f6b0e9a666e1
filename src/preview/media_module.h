#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "preview/sound_file.h"
#include "preview/video_file.h"

// Sound files and videos go through FFmpeg, whose libraries take tens of milliseconds to load.
// So FFmpeg is linked into a module of its own (kMediaModuleName), which pfdtool loads only for
// a preview that reads a sound file or writes a video; every other command starts without it.
// The module hands out this table of entry points. Both sides are built together from these
// headers, and the version guards against a module left over from another build.
struct MediaFunctions {
  int32_t version;
  // See HasVideoEncoders, ReadSoundFile and SilenceFfmpegMessages; newVideoFile makes a
  // VideoFile.
  bool (*hasVideoEncoders)(VideoKind kind, std::string& missing);
  std::optional<std::vector<int16_t>> (*readSoundFile)(const std::string& path,
                                                       int64_t maxSamples, SoundFileFault& fault,
                                                       std::string& error);
  std::unique_ptr<VideoWriter> (*newVideoFile)();
  void (*silenceMessages)();
};

inline constexpr int32_t kMediaFunctionsVersion = 1;
inline constexpr char kMediaModuleName[] = "flowtab-media.so";
// The module's entry point, a C function returning a pointer to its MediaFunctions.
inline constexpr char kMediaEntryName[] = "flowtab_media_functions";

// The table of the code linked with the caller (in the module, the one it hands out).
const MediaFunctions& LinkedMediaFunctions();
