// A host with nothing to show and nobody at the mouse: the pointer stays where it is
// (the program may warp it), both buttons stay up, the clock only counts (10 µs for
// every driver call, the milliseconds of every delay), nothing is shown or heard. The
// platform runs on one until it is booted, and the artwork generator draws on one.
#pragma once

#include "host/host.h"

namespace host {

class QuietHost : public Host {
 public:
  explicit QuietHost(bool mouse_installed) : mouse_installed_(mouse_installed) {}

  void attach(FrameSource* source) override { source_ = source; }
  void set_close_handler(void (*)()) override {}
  bool mouse_installed() const override { return mouse_installed_; }
  uint64_t now_us() override { return now_us_; }
  void sleep_ms(uint32_t ms) override { now_us_ += uint64_t(ms) * 1000; }
  void service() override { now_us_ += 10; }
  const Pointer& pointer() const override { return pointer_; }
  void warp_pointer(int x, int y) override {
    pointer_.x = x;
    pointer_.y = y;
  }
  void tone_on(uint32_t) override {}
  void tone_off() override {}
  void shutdown(int) override {}

  FrameSource* source() const { return source_; }

 private:
  bool mouse_installed_;
  FrameSource* source_ = nullptr;
  Pointer pointer_;
  uint64_t now_us_ = 0;
};

}  // namespace host
