#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Mono sound at the renderer's one sample rate, read one sample at a time. Samples outside
// what a source holds are silence.
inline constexpr int32_t kSoundRate = 44100;

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // Sample n (n counts from 0 at the first frame), -32768 .. 32767.
  [[nodiscard]] virtual int16_t At(int64_t n) const = 0;
};

// The built-in signal used when no sound is given: three tones (110 Hz under a beat that
// swells twice a second, 220 Hz with a 3 Hz vibrato, 660 Hz riding the swell), in integers, so
// that every run and the design page hear the same numbers.
class BuiltinSignal : public SoundSource {
 public:
  [[nodiscard]] int16_t At(int64_t n) const override;
};

// Sound held in memory, such as a decoded file; silence after its end.
class RecordedSound : public SoundSource {
 public:
  explicit RecordedSound(std::vector<int16_t> samples) : samples_(std::move(samples)) {}
  [[nodiscard]] int16_t At(int64_t n) const override;
  [[nodiscard]] const std::vector<int16_t>& Samples() const { return samples_; }

 private:
  std::vector<int16_t> samples_;
};

// The first sample of frame `frame` at `fpsHundredths` frames per 100 s: frame k covers
// samples FrameStart(k) up to FrameStart(k + 1).
int64_t FrameStart(int64_t frame, int32_t fpsHundredths);
