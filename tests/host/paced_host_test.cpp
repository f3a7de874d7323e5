// The pacing every host on the real clock shares, on a clock the test moves: when a frame
// is shown, when input is taken in, and how long an idle program is made to wait.
#include "host/paced_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::Pacing;
using host::Rgb;

class Source final : public host::FrameSource {
 public:
  void compose(uint8_t* indices, bool) override { indices[0] = uint8_t(activity_ & 15); }
  void palette(Rgb out[16]) override {
    for (int i = 0; i < 16; ++i) out[i] = {uint8_t(i), 0, 0};
  }
  uint64_t activity() const override { return activity_; }
  uint64_t activity_ = 0;
};

// Records every device call with the clock (µs) at which it came; a wait moves the clock.
class Device final : public host::PacedHost {
 public:
  explicit Device(const Pacing& p) : PacedHost(p) {}
  uint64_t now_us() override { return now; }
  void set_close_handler(void (*)()) override {}
  bool mouse_installed() const override { return true; }
  void warp_pointer(int, int) override {}
  void tone_on(uint32_t) override {}
  void tone_off() override {}
  void shutdown(int) override {}
  // A whole check: kPollsPerCheck polls.
  void check_now() {
    for (uint32_t i = 0; i < kPollsPerCheck; ++i) service();
  }
  void press_and_release(uint64_t at_us) {
    input_.press(host::MouseButton::left, at_us);
    input_.release(host::MouseButton::left, at_us);
  }
  using PacedHost::repaint;

  uint64_t now = 0;
  std::vector<std::string> calls;

 private:
  void log(const std::string& what) { calls.push_back(what + "@" + std::to_string(now)); }
  void take_input() override { log("input"); }
  void wait_for_input(int timeout_ms) override {
    log("wait_for_input " + std::to_string(timeout_ms));
    if (timeout_ms > 0) now += uint64_t(timeout_ms) * 1000;
  }
  void wait(uint32_t ms) override {
    log("wait " + std::to_string(ms));
    now += uint64_t(ms) * 1000;
  }
  void show(const uint8_t* indices, const Rgb palette[16]) override {
    log("show " + std::to_string(indices[0]) + "/" + std::to_string(palette[15].r));
  }
};

using Calls = std::vector<std::string>;

// The window's pacing: input every 2 ms, a frame at most every 16 ms, idle waits up to
// 50 ms. The page's differs only in its figures (and waits without a bound when idle).
constexpr Pacing kWindow{2000, 16000, 50};

TEST(PacedHost, AWorkingProgramGetsAFrameEvery16MsAndInputEvery2Ms) {
  Source src;
  Device d(kWindow);
  d.attach(&src);
  // The program draws on every look; the clock goes 1 ms between looks.
  for (int i = 0; i < 20; ++i) {
    ++src.activity_;
    d.check_now();
    d.now += 1000;
  }
  const Calls expected = {"show 1/15@0",     "input@2000",  "input@4000",  "input@6000",
                          "input@8000",      "input@10000", "input@12000", "input@14000",
                          "show 1/15@16000", "input@16000", "input@18000"};
  EXPECT_EQ(d.calls, expected);
}

TEST(PacedHost, AnIdleProgramWaitsUntilThePendingFrameOrTheHeldReleaseOrTheBound) {
  struct Case {
    const char* name;
    Pacing pacing;
    bool pending_frame, held_release;
    std::string wait;
  };
  const Case cases[] = {
      {"nothing due, window", kWindow, false, false, "wait_for_input 50@25000"},
      {"nothing due, page", {16000, 16000, -1}, false, false, "wait_for_input -1@25000"},
      // The frame shown at 20 ms makes the next one due at 36 ms: 11 ms on, and one more.
      {"a frame pending", kWindow, true, false, "wait_for_input 12@25000"},
      // A click pressed and let go at 25 ms is let go for the program 40 ms later.
      {"a release held back", {16000, 16000, -1}, false, true, "wait_for_input 41@25000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Source src;
    Device d(c.pacing);
    d.attach(&src);
    d.check_now();  // the first frame, at 0
    d.now = 20000;
    ++src.activity_;
    d.check_now();  // drawn, and shown at once
    d.now = 25000;
    if (c.pending_frame) {
      ++src.activity_;
      d.check_now();  // drawn, too soon to be shown
    }
    d.calls.clear();
    if (c.held_release) d.press_and_release(d.now);
    d.check_now();  // nothing changed since the last look: idle
    ASSERT_FALSE(d.calls.empty());
    EXPECT_EQ(d.calls.back(), c.wait);
  }
}

TEST(PacedHost, ADelayShowsWhatIsPendingBeforeAndAfterAndARepaintIsShownWhenDue) {
  Source src;
  Device d(kWindow);
  d.attach(&src);
  d.check_now();
  src.activity_ = 2;
  d.sleep_ms(30);
  d.repaint();
  d.sleep_ms(1);
  d.sleep_ms(1);  // nothing left to show
  const Calls expected = {"show 0/15@0",     "show 2/15@0",  "wait 30@0",
                          "show 2/15@30000", "wait 1@30000", "wait 1@31000"};
  EXPECT_EQ(d.calls, expected);
}

}  // namespace
