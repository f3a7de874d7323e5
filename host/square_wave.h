// The PC speaker as a square wave: a tone at the asked frequency whose loudness ramps
// up and down over a few milliseconds, so that switching it on or off does not click.
//
// set_tone is called by the program's thread, fill by the audio thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace host {

class SquareWave {
 public:
  static constexpr float kLevel = 0.2f;  // peak amplitude, full scale 1
  static constexpr int kRampMs = 4;

  explicit SquareWave(int rate_hz) : rate_hz_(rate_hz) {}

  // freq_hz 0 is silence.
  void set_tone(uint32_t freq_hz) { freq_hz_.store(freq_hz, std::memory_order_relaxed); }

  // Next `n` mono samples, full scale ±32767.
  void fill(int16_t* out, int n);

 private:
  int rate_hz_;
  std::atomic<uint32_t> freq_hz_{0};
  uint32_t playing_hz_ = 0;  // the frequency heard, kept while ramping down
  double phase_ = 0;         // 0..1 of one period
  float gain_ = 0;           // 0..kLevel
};

}  // namespace host
