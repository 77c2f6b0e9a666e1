// The integer sine, the built-in signal and the frames' slices of sound.

#include "render/sound_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/wave_sine.h"

namespace {

TEST(WaveSine, PassesThroughTheQuarterTurnsAndStaysNearTheTrueSine) {
  EXPECT_EQ(WaveSine(0), 0);
  // A turn is 65536 phase units and the peak value is 16384, so 16384 is both a quarter turn and
  // the full height.
  EXPECT_EQ(WaveSine(16384), 16384);
  EXPECT_EQ(WaveSine(32768), 0);
  EXPECT_EQ(WaveSine(49152), -16384);
  EXPECT_EQ(WaveSine(65536 + 16384), 16384);
  EXPECT_EQ(WaveCosine(0), 16384);
  // An odd step does not keep step with the quarter turns, so the phases tried fall at varied
  // places within each. The tolerance is 6 % of full height, about 983.
  for (int64_t phase = 0; phase < 65536; phase += 97) {
    const double exact =
        16384 * std::sin(static_cast<double>(phase) * 2 * 3.14159265358979 / 65536);
    EXPECT_NEAR(WaveSine(phase), exact, 16384 * 0.06) << phase;
  }
}

TEST(BuiltinSignal, IsTheSameEveryRunLoudButNeverClippedAndHasABeat) {
  const BuiltinSignal signal;
  int64_t peak = 0;
  int64_t firstQuarter = 0;  // energy in 0 .. 0.05 s (the swell's trough)
  int64_t swellTop = 0;      // energy in 0.225 .. 0.275 s (its crest)
  for (int64_t n = 0; n < kSoundRate; ++n) {
    const int64_t s = signal.At(n);
    // A newly made signal must agree with the one already in use, so a sample may not depend on
    // earlier calls.
    EXPECT_EQ(s, BuiltinSignal().At(n));
    peak = std::max<int64_t>(peak, s < 0 ? -s : s);
    if (n < kSoundRate / 20) firstQuarter += s * s;
    // The swell first peaks a quarter of a second in, at sample 11025. This window, 9922 to 12126,
    // holds 2205 samples like the first one, so the two sums can be compared directly.
    if (n >= kSoundRate * 9 / 40 && n < kSoundRate * 11 / 40) swellTop += s * s;
  }
  EXPECT_GT(peak, 16000);
  EXPECT_LT(peak, 32767);
  EXPECT_GT(swellTop, firstQuarter * 3 / 2);
  EXPECT_EQ(signal.At(-1), 0);
}

TEST(FrameStart, SlicesTheSoundIntoEqualFramesAtTheFrameRate) {
  EXPECT_EQ(FrameStart(0, 3000), 0);
  EXPECT_EQ(FrameStart(1, 3000), 1470);
  EXPECT_EQ(FrameStart(30, 3000), kSoundRate);
  EXPECT_EQ(FrameStart(1, 2500), 1764);
  // A rate of 1 is one frame in 100 s, so each frame holds 4410000 samples.
  EXPECT_EQ(FrameStart(3, 1), 3 * kSoundRate * 100);
}

TEST(RecordedSound, IsSilentOutsideItsSamples) {
  const RecordedSound sound({5, -6, 7});
  EXPECT_EQ(sound.At(-1), 0);
  EXPECT_EQ(sound.At(1), -6);
  // Index 3 is the first one past the three samples.
  EXPECT_EQ(sound.At(3), 0);
}

}  // namespace
