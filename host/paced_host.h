// What every host on the real clock shares: when it looks for input, when it shows a
// frame, and how long an idle program is made to wait. A host with a screen of its own
// (the SDL window, the web page; a bare framebuffer would be one more) derives from
// PacedHost and writes only its device calls: take in waiting input, wait for input,
// sleep, and show a composed frame.
//
// The rules, in one place:
// - service() looks at the clock only on every kPollsPerCheck-th call, so that a poll
//   costs a decrement and a branch.
// - A frame is shown when the program changed something (FrameSource::activity) or the
//   device asked for one (repaint()), and no sooner than present_every_us after the last.
// - While the program works, waiting input is taken in every input_every_us.
// - While it is idle (nothing changed since the last look), the host waits for input, but
//   no longer than until a pending frame or a held-back button release is due, nor than
//   idle_wait_ms when the host sets a bound.
// - A DOS delay shows what is pending, sleeps, and shows what came meanwhile.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/pointer_input.h"

namespace host {

struct Pacing {
  uint64_t input_every_us;    // how often a working program's input is taken in
  uint64_t present_every_us;  // the shortest time between two frames
  int idle_wait_ms;           // the longest wait of an idle program; -1: until input
};

class PacedHost : public Host {
 public:
  static constexpr uint32_t kPollsPerCheck = 128;

  explicit PacedHost(const Pacing& pacing) : pacing_(pacing) {}

  void attach(FrameSource* source) override { source_ = source; }
  void sleep_ms(uint32_t ms) override;
  void service() override {
    // A press held back for a position the program had not read yet goes in now.
    if (input_.waiting()) input_.polled(now_us());
    if (--countdown_ != 0) return;
    countdown_ = kPollsPerCheck;
    check();
  }
  const Pointer& pointer() const override { return input_.pointer(); }

 protected:
  // The device calls. take_input handles the input events that are waiting;
  // wait_for_input handles the next one, or returns after timeout_ms (-1: no limit);
  // wait handles input for ms milliseconds; show puts a composed frame on the screen.
  virtual void take_input() = 0;
  virtual void wait_for_input(int timeout_ms) = 0;
  virtual void wait(uint32_t ms) = 0;
  virtual void show(const uint8_t* indices, const Rgb palette[16]) = 0;
  // On every look at the clock, before anything is shown: the host's own timers.
  virtual void on_check(uint64_t /*now_us*/) {}

  // The device lost the picture (a size change, an exposure): show it again when due.
  void repaint() { force_present_ = true; }

  // The pointer's rules; the host feeds it its input events, on now_us()'s clock.
  PointerInput input_;
  FrameSource* source_ = nullptr;

 private:
  void check();
  bool frame_pending() const {
    return source_ && (force_present_ || source_->activity() != presented_activity_);
  }
  void present_if_changed() {
    if (frame_pending()) present();
  }
  bool present_due(uint64_t now) const {
    return !presented_once_ || now - last_present_us_ >= pacing_.present_every_us;
  }
  void present();

  Pacing pacing_;
  std::vector<uint8_t> indices_ = std::vector<uint8_t>(kScreenPixels);
  bool force_present_ = true;
  uint64_t last_present_us_ = 0;
  bool presented_once_ = false;
  uint64_t last_input_us_ = 0;
  uint64_t presented_activity_ = ~uint64_t(0);
  uint64_t activity_at_check_ = ~uint64_t(0);
  uint32_t countdown_ = kPollsPerCheck;
};

// How a 32-bit pixel holds its colour: the bit position of each 8-bit component (alpha
// is always full, in the byte left over).
struct PixelLayout {
  int r_shift, g_shift, b_shift;
};
constexpr PixelLayout kArgb8888{16, 8, 0};   // 0xAARRGGBB
constexpr PixelLayout kRgbaBytes{0, 8, 16};  // bytes R, G, B, A in memory (little-endian)

// A frame of colour indices as 32-bit pixels, kScreenHeight rows of pitch bytes.
void expand_frame(const uint8_t* indices, const Rgb palette[16], PixelLayout layout, void* pixels,
                  int pitch);

}  // namespace host
