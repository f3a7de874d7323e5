#include "host/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/program.h"

namespace {

// A screen of one colour; the cursor, when composited, is colour 15 at the top-left pixel.
// `busy` makes every reading of the activity counter a new one, as a rendering would.
class TinyScreen : public host::FrameSource {
 public:
  explicit TinyScreen(host::Host* h = nullptr) : host_(h) {}
  void compose(uint8_t* indices, bool with_cursor) override {
    if (host_) composed_at_us.push_back(host_->now_us());
    for (int i = 0; i < host::kScreenPixels; ++i) indices[i] = colour;
    if (with_cursor) indices[0] = 15;
  }
  void palette(host::Rgb out[16]) override {
    for (int i = 0; i < 16; ++i) out[i] = host::Rgb{uint8_t(i * 16), uint8_t(255 - i), 7};
  }
  uint64_t activity() const override { return busy ? ++counter : counter; }

  uint8_t colour = 3;
  bool busy = false;
  mutable uint64_t counter = 0;
  std::vector<uint64_t> composed_at_us;

 private:
  host::Host* host_;
};

// Polls until the pointer changes position or `limit` polls have been made.
int poll_until_moved(host::Host& h, int limit) {
  uint32_t moves = h.pointer().moves;
  int polls = 0;
  while (h.pointer().moves == moves && polls < limit) {
    h.service();
    ++polls;
  }
  return polls;
}

TEST(HeadlessClock, MovesOnlyWithPollsAndWaits) {
  host::HeadlessHost h(std::string_view(""), host::HeadlessOptions{.timeouts = false});
  TinyScreen screen;
  h.attach(&screen);
  EXPECT_EQ(h.now_us(), 0u);
  h.service();
  h.service();
  EXPECT_EQ(h.now_us(), 20u);
  h.sleep_ms(1500);
  EXPECT_EQ(h.now_us(), 1'500'020u);
  EXPECT_EQ(h.now_us(), 1'500'020u);  // reading the clock costs nothing
}

TEST(HeadlessClock, EventsTakeEffectAtTheirTimeWhileTheProgramIsBusy) {
  host::HeadlessHost h(std::string_view("wait 5\nmove 10 20\ndown left\nwait 1\nup left\n"));
  TinyScreen screen;
  screen.busy = true;
  h.attach(&screen);
  EXPECT_EQ(poll_until_moved(h, 10'000), 500);
  EXPECT_EQ(h.now_us(), 5000u);
  const host::Pointer& p = h.pointer();
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  EXPECT_EQ(p.buttons, 1);
  EXPECT_EQ(p.presses[0], 1u);
  EXPECT_EQ(p.press_x[0], 10);
  EXPECT_EQ(p.press_y[0], 20);
  for (int i = 0; i < 99; ++i) h.service();
  EXPECT_EQ(p.buttons, 1);  // still held at 5.990 ms
  h.service();
  EXPECT_EQ(p.buttons, 0);  // released at 6 ms
  EXPECT_EQ(p.presses[0], 1u);
}

TEST(HeadlessClock, IdleProgramJumpsToTheNextEvent) {
  host::HeadlessHost h(std::string_view("wait 30000\nmove 1 1\nwait 30000\nmove 2 2\n"));
  TinyScreen screen;
  h.attach(&screen);
  EXPECT_LT(poll_until_moved(h, 100'000), 1000);
  EXPECT_EQ(h.now_us(), 30'000'000u);
  // Drawing something keeps the clock on its 10 µs steps.
  screen.busy = true;
  for (int i = 0; i < 1000; ++i) h.service();
  EXPECT_EQ(h.now_us(), 30'010'000u);
  screen.busy = false;
  poll_until_moved(h, 100'000);
  EXPECT_EQ(h.now_us(), 60'000'000u);
  EXPECT_EQ(h.pointer().x, 2);
}

TEST(HeadlessClock, WaitWalksThroughTheEventsInsideIt) {
  std::string dir = testsupport::scratch_dir("host_wait_events");
  std::string dump = dir + "/at1000.dump";
  host::HeadlessHost h("wait 1000\ndump " + dump + "\nwait 500\nmove 5 5\n");
  TinyScreen screen(&h);
  h.attach(&screen);
  screen.colour = 7;
  h.sleep_ms(2000);
  screen.colour = 0;  // the program clears the screen after its wait
  EXPECT_EQ(h.now_us(), 2'000'000u);
  EXPECT_EQ(h.pointer().x, 5);
  ASSERT_EQ(screen.composed_at_us.size(), 1u);
  EXPECT_EQ(screen.composed_at_us[0], 1'000'000u);
  std::vector<uint8_t> d = testsupport::read_dump(dump);
  ASSERT_EQ(d.size(), size_t(host::kScreenPixels));
  EXPECT_EQ(d[0], 7);  // no cursor in a dump
  EXPECT_EQ(d.back(), 7);
}

TEST(HeadlessHost, ShotIsThePaletteColouredScreenWithTheCursor) {
  std::string dir = testsupport::scratch_dir("host_shot");
  std::string shot = dir + "/s.png";
  host::HeadlessHost h("shot " + shot + "\n");
  TinyScreen screen;
  h.attach(&screen);
  h.service();

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3),
            (std::vector<uint8_t>{240, 240, 7}));  // cursor: colour 15
  EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 3, rgb.end()),
            (std::vector<uint8_t>{48, 252, 7}));  // screen: colour 3
}

TEST(HeadlessHost, LogsTonesAndTheExitOnTheVirtualClock) {
  std::string dir = testsupport::scratch_dir("host_log");
  std::string log = dir + "/events.log";
  {
    host::HeadlessHost h("log " + log + "\n", host::HeadlessOptions{.timeouts = false});
    h.service();
    h.tone_on(440);
    h.sleep_ms(100);
    h.tone_off();
    h.sleep_ms(2000);
    h.shutdown(0);
    h.shutdown(3);  // only the first end is logged
  }
  EXPECT_EQ(testsupport::read_lines(log),
            (std::vector<std::string>{"0.010 sound 440", "100.010 nosound", "2100.010 exit 0"}));
}

TEST(HeadlessHost, APressIsCountedOnlyOnTheWayDown) {
  host::HeadlessHost h(
      std::string_view("move 3 4\ndown right\nwait 1\nmove 9 9\ndown right\nwait 1\nup right\n"));
  TinyScreen screen;
  screen.busy = true;
  h.attach(&screen);
  const host::Pointer& p = h.pointer();
  h.service();
  EXPECT_EQ(p.buttons, 2);
  EXPECT_EQ(p.presses[1], 1u);
  poll_until_moved(h, 1000);
  EXPECT_EQ(p.presses[1], 1u);  // a second down while held is no new press
  EXPECT_EQ(p.press_x[1], 3);
  EXPECT_EQ(p.press_y[1], 4);
  h.sleep_ms(1);
  EXPECT_EQ(p.buttons, 0);
  EXPECT_EQ(p.presses[0], 0u);
}

TEST(HeadlessHost, WarpIsNoUserMove) {
  host::HeadlessHost h(std::string_view(""), host::HeadlessOptions{.timeouts = false});
  h.warp_pointer(500, 400);
  EXPECT_EQ(h.pointer().x, 500);
  EXPECT_EQ(h.pointer().y, 400);
  EXPECT_EQ(h.pointer().moves, 0u);
}

TEST(HeadlessHost, NomouseMeansNoDriver) {
  host::HeadlessHost without(std::string_view("nomouse\n"));
  host::HeadlessHost with(std::string_view("move 1 1\n"));
  EXPECT_FALSE(without.mouse_installed());
  EXPECT_TRUE(with.mouse_installed());
}

TEST(HeadlessHostDeath, EndsWith124WhenTheProgramOutlivesTheScript) {
  std::string dir = testsupport::scratch_dir("host_timeout");
  std::string log = dir + "/events.log";
  EXPECT_EXIT(
      {
        host::HeadlessHost h("log " + log + "\nwait 10\n");
        TinyScreen screen;
        h.attach(&screen);
        for (;;) h.service();
      },
      testing::ExitedWithCode(124), "still running");
  EXPECT_EQ(testsupport::read_lines(log), (std::vector<std::string>{"60010.000 exit 124"}));
}

TEST(HeadlessHostDeath, TimeoutAlsoEndsAWait) {
  EXPECT_EXIT(
      {
        host::HeadlessHost h(std::string_view("wait 10\n"));
        h.sleep_ms(70'000);
        std::exit(0);
      },
      testing::ExitedWithCode(124), "still running");
}

TEST(HeadlessHostDeath, BadScriptTextEndsWith64) {
  EXPECT_EXIT(host::HeadlessHost h(std::string_view("wait\n")), testing::ExitedWithCode(64),
              "script:1: missing argument to \"wait\"");
}

TEST(HeadlessHostDeath, UnwritableShotEndsWith73) {
  EXPECT_EXIT(
      {
        host::HeadlessHost h(std::string_view("shot /nonexistent-folder/s.png\n"));
        TinyScreen screen;
        h.attach(&screen);
        h.service();
      },
      testing::ExitedWithCode(73), "script line 1: cannot write /nonexistent-folder/s.png");
}

TEST(HeadlessHost, NoTimeoutWhenSwitchedOff) {
  host::HeadlessHost h(std::string_view(""), host::HeadlessOptions{.timeouts = false});
  TinyScreen screen;
  h.attach(&screen);
  for (int i = 0; i < 100'000; ++i) h.service();
  h.sleep_ms(120'000);
  EXPECT_EQ(h.now_us(), 121'000'000u);
}

}  // namespace
