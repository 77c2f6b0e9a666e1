#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Why a sound file gave no sound.
enum class SoundFileFault { kNone, kMissing, kNotSound };

// The first stream of sound in the file at `path`, in any format FFmpeg reads, down-mixed to
// mono 16-bit samples at kSoundRate and cut after `maxSamples`. Returns nothing, with the
// fault and a one-line reason in `error`, when the file does not exist or cannot be opened
// (kMissing) or holds no sound that can be decoded (kNotSound).
std::optional<std::vector<int16_t>> ReadSoundFile(const std::string& path, int64_t maxSamples,
                                                  SoundFileFault& fault, std::string& error);
