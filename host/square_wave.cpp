/*
 * Renders the tone last asked for, carrying phase and gain over from call to call so that
 * consecutive buffers join without a jump.
 */
#include "host/square_wave.h"

namespace host {

void SquareWave::fill(int16_t* out, int n) {
  uint32_t asked = freq_hz_.load(std::memory_order_relaxed);
  if (asked != 0) playing_hz_ = asked;
  float target = asked != 0 ? kLevel : 0.0f;
  // At 48000 Hz a full ramp takes 48000 * 4 / 1000 = 192 samples.
  float step = kLevel / (float(rate_hz_) * kRampMs / 1000.0f);
  double advance = double(playing_hz_) / rate_hz_;
  for (int i = 0; i < n; ++i) {
    if (gain_ < target)
      gain_ = gain_ + step < target ? gain_ + step : target;
    else if (gain_ > target)
      gain_ = gain_ - step > target ? gain_ - step : target;
    if (gain_ == 0) {
      out[i] = 0;
      continue;
    }
    float s = phase_ < 0.5 ? gain_ : -gain_;
    out[i] = int16_t(s * 32767.0f);
    phase_ += advance;
    // Drops all whole periods, as a tone above the sample rate advances by more than 1.
    if (phase_ >= 1.0) phase_ -= static_cast<int>(phase_);
  }
  if (gain_ == 0) phase_ = 0;
}

}  // namespace host
