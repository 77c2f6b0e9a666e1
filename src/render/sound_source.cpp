#include "render/sound_source.h"

#include "render/wave_sine.h"

namespace {

// The phase, in 1/65536 turns, of a tone of `hertz` at sample n (n >= 0). Whole seconds are
// whole turns, so only the part within the second counts; this keeps every product small.
int64_t Phase(int64_t n, int64_t hertz) { return n % kSoundRate * hertz * 65536 / kSoundRate; }

}  // namespace

int16_t BuiltinSignal::At(int64_t n) const {
  if (n < 0) return 0;
  const int32_t pulse = WaveSine(Phase(n, 1));
  const int64_t swell = pulse < 0 ? -pulse : pulse;  // 0 .. 16384, twice a second
  const int64_t low = WaveSine(Phase(n, 110));
  const int64_t middle = WaveSine(Phase(n, 220) + WaveSine(Phase(n, 3)) / 8);
  const int64_t high = WaveSine(Phase(n, 660));
  // Tones at 6, 5 and 3 parts in 16, the low one carried by the beat, the high one by its swell.
  const int64_t mixed =
      (low * (4096 + swell) / 20480 * 6 + middle * 5 + high * swell / 16384 * 3) / 16;
  return static_cast<int16_t>(mixed * 2);
}

int16_t RecordedSound::At(int64_t n) const {
  if (n < 0 || n >= static_cast<int64_t>(samples_.size())) return 0;
  return samples_[static_cast<std::size_t>(n)];
}

int64_t FrameStart(int64_t frame, int32_t fpsHundredths) {
  return frame * kSoundRate * 100 / fpsHundredths;
}
