// A host for unit tests: the pointer is set by the test, the clock is virtual and moves
// only with sleep_ms and service(), tones are recorded, nothing is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace testsupport {

class fake_host : public host::Host {
 public:
  void attach(host::FrameSource* source) override { source_ = source; }
  void set_close_handler(void (*)()) override {}
  bool mouse_installed() const override { return installed; }
  uint64_t now_us() override { return now; }
  void sleep_ms(uint32_t ms) override {
    now += uint64_t(ms) * 1000;
    slept_ms += ms;
  }
  void service() override {
    now += 10;
    ++services;
  }
  const host::Pointer& pointer() const override { return p; }
  void warp_pointer(int x, int y) override {
    p.x = x;
    p.y = y;
    ++warps;
  }
  void tone_on(uint32_t freq_hz) override { tones.push_back("sound " + std::to_string(freq_hz)); }
  void tone_off() override { tones.push_back("nosound"); }
  void notice(std::string_view utf8) override { notices.emplace_back(utf8); }
  void shutdown(int code) override { exit_code = code; }

  // Test controls.
  void move(int x, int y) {
    p.x = x;
    p.y = y;
    ++p.moves;
  }
  void press(int button) {  // 0 left, 1 right
    p.buttons |= uint16_t(1u << button);
    ++p.presses[button];
    p.press_x[button] = p.x;
    p.press_y[button] = p.y;
  }
  void release(int button) { p.buttons &= uint16_t(~(1u << button)); }
  host::FrameSource* source() const { return source_; }

  bool installed = true;
  uint64_t now = 0;
  uint64_t slept_ms = 0;
  uint64_t services = 0;
  int warps = 0;
  int exit_code = -1;
  std::vector<std::string> tones;
  std::vector<std::string> notices;
  host::Pointer p;

 private:
  host::FrameSource* source_ = nullptr;
};

}  // namespace testsupport
