/*
 * Checks the samples of a generated square wave: silence at first, a gradual rise and fall in
 * loudness, and a bounded level for a tone too high for the sample rate.
 */
#include "host/square_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kRampSamples = kRate * host::SquareWave::kRampMs / 1000;
constexpr int kFull = int(host::SquareWave::kLevel * 32767.0f);

// Each call moves the wave on by n samples, so successive calls read one continuous signal.
std::vector<int16_t> take(host::SquareWave& w, int n) {
  std::vector<int16_t> s(n);
  w.fill(s.data(), n);
  return s;
}

TEST(SquareWave, SilentUntilATone) {
  host::SquareWave w(kRate);
  for (int16_t s : take(w, 1000)) ASSERT_EQ(s, 0);
}

TEST(SquareWave, RampsUpAndDownWithoutAJump) {
  host::SquareWave w(kRate);
  w.set_tone(1000);
  std::vector<int16_t> on = take(w, 2 * kRampSamples);
  EXPECT_LT(std::abs(on[0]), kFull / 50);
  EXPECT_LT(std::abs(on[kRampSamples / 2]), kFull * 3 / 4);
  EXPECT_GE(std::abs(on[kRampSamples + 1]), kFull - 1);
  // 1000 Hz at 48 kHz: the sign changes every 24 samples.
  EXPECT_GT(on[kRampSamples + 2], 0);
  // Half a period after the sample checked above: 26 - 2 = 24.
  EXPECT_LT(on[kRampSamples + 26], 0);

  // A tone of 0 starts the fall; the wave keeps sounding until the ramp is over.
  w.set_tone(0);
  std::vector<int16_t> off = take(w, 2 * kRampSamples);
  EXPECT_GE(std::abs(off[0]), kFull * 9 / 10);  // no sudden drop to silence
  EXPECT_LT(std::abs(off[kRampSamples / 2]), kFull * 3 / 4);
  for (int i = kRampSamples + 1; i < 2 * kRampSamples; ++i) ASSERT_EQ(off[i], 0) << i;
  // The loudness never jumps by more than one ramp step between samples.
  for (int i = 1; i < 2 * kRampSamples; ++i)
    ASSERT_LE(std::abs(std::abs(off[i]) - std::abs(off[i - 1])), kFull / kRampSamples + 2) << i;
}

// At 100000 Hz more than two whole periods pass within each sample.
TEST(SquareWave, ToneAboveTheSampleRateStaysInRange) {
  host::SquareWave w(kRate);
  w.set_tone(100000);
  for (int16_t s : take(w, 4 * kRampSamples)) ASSERT_LE(std::abs(s), kFull);
}

}  // namespace
