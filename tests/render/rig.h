// The machine under the renderer tests: one fake host for the whole test program whose
// pointer follows a schedule on the virtual clock, the platform booted on it, graphics
// and mouse reset for every test, and a scratch folder as the current directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "platform/dos.h"
#include "platform/int33.h"
#include "tests/support/fake_host.h"
#include "tests/support/program.h"

namespace rig {

class scripted_host : public testsupport::fake_host {
 public:
  struct event {
    uint64_t at_ms;
    std::function<void(scripted_host&)> act;
  };

  // Events run in order once the virtual clock reaches their time.
  void at(uint64_t ms, std::function<void(scripted_host&)> act) {
    schedule.push_back({ms, std::move(act)});
  }
  void sleep_ms(uint32_t ms) override {
    fake_host::sleep_ms(ms);
    apply();
  }
  void service() override {
    fake_host::service();
    apply();
  }
  // Notes with every tone whether the mouse cursor was shown at that moment.
  void tone_on(uint32_t freq_hz) override {
    fake_host::tone_on(freq_hz);
    cursor_shown_at_tone.push_back(int33::state().show_counter == 0);
    tone_start_ms = slept_ms;
  }
  void tone_off() override {
    fake_host::tone_off();
    tone_length_ms = slept_ms - tone_start_ms;
  }

  void reset() {
    schedule.clear();
    next = 0;
    tones.clear();
    notices.clear();
    cursor_shown_at_tone.clear();
    tone_length_ms = 0;
    p = host::Pointer{};
  }

  std::vector<event> schedule;
  size_t next = 0;
  std::vector<bool> cursor_shown_at_tone;
  uint64_t tone_start_ms = 0, tone_length_ms = 0;

 private:
  void apply() {
    while (next < schedule.size() && schedule[next].at_ms * 1000 <= now)
      schedule[next++].act(*this);
  }
};

// The host, booted once; graphics opened and the mouse reset again on every call.
inline scripted_host& machine() {
  static scripted_host h;
  static bool booted = false;
  if (!booted) {
    platform::boot(h);
    booted = true;
  }
  h.reset();
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  initmouse();
  showcursor();  // as the screens leave it
  h.now = 0;
  return h;
}

// The current directory becomes a fresh scratch folder for the test's lifetime.
class in_scratch {
 public:
  explicit in_scratch(const std::string& name) : dir_(testsupport::scratch_dir(name)) {
    char* cwd = getcwd(nullptr, 0);
    old_ = cwd;
    free(cwd);
    if (chdir(dir_.c_str()) != 0) dir_.clear();
  }
  ~in_scratch() {
    if (chdir(old_.c_str()) != 0) old_.clear();
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, old_;
};

}  // namespace rig
