// The host the artwork generator boots the emulated PC on: no pointer movement, both
// buttons up, a clock that only counts, nothing shown and nothing heard.
#pragma once

#include "host/host.h"

namespace artwork {

class null_host : public host::Host {
 public:
  void attach(host::FrameSource* source) override { source_ = source; }
  void set_close_handler(void (*)()) override {}
  bool mouse_installed() const override { return true; }
  uint64_t now_us() override { return now_us_; }
  void sleep_ms(uint32_t ms) override { now_us_ += uint64_t(ms) * 1000; }
  void service() override { now_us_ += 10; }
  const host::Pointer& pointer() const override { return pointer_; }
  void warp_pointer(int x, int y) override {
    pointer_.x = x;
    pointer_.y = y;
  }
  void tone_on(uint32_t) override {}
  void tone_off() override {}
  void shutdown(int) override {}

  host::FrameSource* source() const { return source_; }

 private:
  host::FrameSource* source_ = nullptr;
  host::Pointer pointer_;
  uint64_t now_us_ = 0;
};

}  // namespace artwork
