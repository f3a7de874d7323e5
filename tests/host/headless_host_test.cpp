#include "host/headless_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/screen_files.h"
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

// A host playing `text`, which must be a good script.
std::unique_ptr<host::HeadlessHost> play(std::string_view text,
                                         host::HeadlessOptions options = {}) {
  host::ScriptParse p = host::parse_script(text, "script");
  EXPECT_TRUE(p.ok) << p.error;
  std::string error;
  std::unique_ptr<host::HeadlessHost> h =
      host::HeadlessHost::open(std::move(p.script), options, &error);
  EXPECT_TRUE(h) << error;
  return h;
}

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
  auto h_owner = play("", host::HeadlessOptions{.timeouts = false});
  host::HeadlessHost& h = *h_owner;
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
  auto h_owner = play("wait 5\nmove 10 20\ndown left\nwait 1\nup left\n");
  host::HeadlessHost& h = *h_owner;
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
  auto h_owner = play("wait 30000\nmove 1 1\nwait 30000\nmove 2 2\n");
  host::HeadlessHost& h = *h_owner;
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
  auto h_owner = play("wait 1000\ndump " + dump + "\nwait 500\nmove 5 5\n");
  host::HeadlessHost& h = *h_owner;
  TinyScreen screen(&h);
  h.attach(&screen);
  screen.colour = 7;
  h.sleep_ms(2000);
  // cppcheck-suppress redundantAssignment ; the host read the old colour while it slept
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
  auto h_owner = play("shot " + shot + "\n");
  host::HeadlessHost& h = *h_owner;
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

// Decodes a PNG to RGB; empty when it cannot be read.
std::vector<uint8_t> read_png(const std::string& path, unsigned* width, unsigned* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  return rgb;
}

// Screenshots of the window: without the cursor, numbered from 001, never over a file
// that is there, and nothing left behind when the folder cannot take one.
TEST(ScreenFiles, NewScreenshotsTakeTheFirstFreeNumber) {
  const std::filesystem::path dir = testsupport::scratch_dir("host_screenshots");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream("fractais-001.png") << "keep";
  std::ofstream("fractais-003.png") << "keep";
  TinyScreen screen;
  std::string first, second, error;
  EXPECT_TRUE(host::save_new_screenshot(screen, "", &first, &error)) << error;
  EXPECT_TRUE(host::save_new_screenshot(screen, "", &second, &error)) << error;
  std::filesystem::create_directory("gone");
  std::filesystem::current_path("gone");
  std::filesystem::remove(dir / "gone");
  std::string none;
  EXPECT_FALSE(host::save_new_screenshot(screen, "", &none, &error));
  std::filesystem::current_path(was);

  EXPECT_EQ(first, "fractais-002.png");
  EXPECT_EQ(second, "fractais-004.png");
  EXPECT_EQ(testsupport::read_lines(dir / "fractais-001.png"), std::vector<std::string>{"keep"});
  unsigned w = 0, h = 0;
  std::vector<uint8_t> rgb = read_png(dir / first, &w, &h);
  ASSERT_EQ(rgb.size(), 640u * 480u * 3u);
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 480u);
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3),
            (std::vector<uint8_t>{48, 252, 7}));  // colour 3: no cursor
  EXPECT_EQ(none, "");
  EXPECT_EQ(error, "cannot write fractais-001.png: No such file or directory");

  // Into a folder named, with or without its closing slash: the name is the path made.
  const std::string pictures = (dir / "pictures").string();
  std::filesystem::create_directory(pictures);
  std::string in_folder, again;
  EXPECT_TRUE(host::save_new_screenshot(screen, pictures, &in_folder, &error)) << error;
  EXPECT_TRUE(host::save_new_screenshot(screen, pictures + "/", &again, &error)) << error;
  EXPECT_EQ(in_folder, pictures + "/fractais-001.png");
  EXPECT_EQ(again, pictures + "/fractais-002.png");
  EXPECT_EQ(read_png(in_folder, &w, &h).size(), 640u * 480u * 3u);
  EXPECT_FALSE(host::save_new_screenshot(screen, pictures + "/none", &none, &error));
  EXPECT_EQ(error,
            "cannot write " + pictures + "/none/fractais-001.png: No such file or directory");
}

TEST(HeadlessHost, LogsTonesAndTheExitOnTheVirtualClock) {
  std::string dir = testsupport::scratch_dir("host_log");
  std::string log = dir + "/events.log";
  {
    auto h_owner = play("log " + log + "\n", host::HeadlessOptions{.timeouts = false});
    host::HeadlessHost& h = *h_owner;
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
  auto h_owner = play("move 3 4\ndown right\nwait 1\nmove 9 9\ndown right\nwait 1\nup right\n");
  host::HeadlessHost& h = *h_owner;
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
  auto h_owner = play("", host::HeadlessOptions{.timeouts = false});
  host::HeadlessHost& h = *h_owner;
  h.warp_pointer(500, 400);
  EXPECT_EQ(h.pointer().x, 500);
  EXPECT_EQ(h.pointer().y, 400);
  EXPECT_EQ(h.pointer().moves, 0u);
}

TEST(HeadlessHost, NomouseMeansNoDriver) {
  auto without_owner = play("nomouse\n");
  host::HeadlessHost& without = *without_owner;
  auto with_owner = play("move 1 1\n");
  host::HeadlessHost& with = *with_owner;
  EXPECT_FALSE(without.mouse_installed());
  EXPECT_TRUE(with.mouse_installed());
}

TEST(HeadlessHostDeath, EndsWith124WhenTheProgramOutlivesTheScript) {
  std::string dir = testsupport::scratch_dir("host_timeout");
  std::string log = dir + "/events.log";
  EXPECT_EXIT(
      {
        auto h_owner = play("log " + log + "\nwait 10\n");
        host::HeadlessHost& h = *h_owner;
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
        auto h_owner = play("wait 10\n");
        host::HeadlessHost& h = *h_owner;
        h.sleep_ms(70'000);
        std::exit(0);
      },
      testing::ExitedWithCode(124), "still running");
}

TEST(HeadlessHostDeath, UnwritableShotEndsWith73) {
  EXPECT_EXIT(
      {
        auto h_owner = play("shot /nonexistent-folder/s.png\n");
        host::HeadlessHost& h = *h_owner;
        TinyScreen screen;
        h.attach(&screen);
        h.service();
      },
      testing::ExitedWithCode(73), "script line 1: cannot write /nonexistent-folder/s.png");
}

TEST(HeadlessHost, NoTimeoutWhenSwitchedOff) {
  auto h_owner = play("", host::HeadlessOptions{.timeouts = false});
  host::HeadlessHost& h = *h_owner;
  TinyScreen screen;
  h.attach(&screen);
  for (int i = 0; i < 100'000; ++i) h.service();
  h.sleep_ms(120'000);
  EXPECT_EQ(h.now_us(), 121'000'000u);
}

// The close command runs the program's handler inside the call that reaches it: a poll
// of a busy program, a poll of an idle one (the clock jumps to it), or a delay.
host::HeadlessHost* closing_host = nullptr;

void report_close_and_end() {
  std::fprintf(stderr, "closed at %llu\n", static_cast<unsigned long long>(closing_host->now_us()));
  std::_Exit(7);
}

TEST(HeadlessHostDeath, CloseRunsTheHandlerWhereTheProgramIs) {
  struct Case {
    const char* how;
    bool busy;
    bool sleep;
  };
  for (const Case& c : {Case{"busy polling", true, false}, Case{"idle polling", false, false},
                        Case{"a delay", false, true}}) {
    SCOPED_TRACE(c.how);
    EXPECT_EXIT(
        {
          auto h = play("wait 5\nclose\nwait 100\n");
          TinyScreen screen;
          screen.busy = c.busy;
          h->attach(&screen);
          closing_host = h.get();
          h->set_close_handler(report_close_and_end);
          if (c.sleep) h->sleep_ms(1000);
          for (int i = 0; i < 100'000; ++i) h->service();
          std::_Exit(0);
        },
        testing::ExitedWithCode(7), "closed at 5000\n");
  }
}

TEST(HeadlessHostDeath, CloseWithoutAHandlerEndsWithZero) {
  std::string log = testsupport::scratch_dir("host_close_bare") + "/events.log";
  EXPECT_EXIT(
      {
        auto h = play("log " + log + "\nwait 2\nclose\n");
        h->sleep_ms(10);
        std::_Exit(5);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(testsupport::read_lines(log), (std::vector<std::string>{"2.000 exit 0"}));
}

// A log that cannot take its lines ends the run with 73, whichever line fails first; a
// log that cannot be opened is reported to the caller.
TEST(HeadlessHostDeath, ALogThatCannotBeWrittenEndsWith73) {
  const std::string log = testsupport::scratch_dir("host_log_full") + "/events.log";
  std::ofstream(log) << std::string(4096, 'x');
  // Files of up to 4096 bytes: every line fails (the death test's own report fits).
  auto full = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  EXPECT_EXIT(
      {
        full();
        auto h = play("log " + log + "\n", host::HeadlessOptions{.timeouts = false});
        h->tone_on(440);
        std::_Exit(0);
      },
      testing::ExitedWithCode(73), "cannot write log " + log + ": File too large");
  EXPECT_EXIT(
      {
        full();
        auto h = play("log " + log + "\n", host::HeadlessOptions{.timeouts = false});
        h->shutdown(0);
        std::_Exit(0);
      },
      testing::ExitedWithCode(73), "cannot write log " + log);
  std::string error;
  EXPECT_FALSE(host::HeadlessHost::open(host::parse_script("log /nonexistent-folder/l", "s").script,
                                        {}, &error));
  EXPECT_EQ(error, "cannot write log /nonexistent-folder/l: No such file or directory");
}

// The outputs take a regular file or a new name; a FIFO (with or without a reader), a
// device or a folder is refused at once with 73, and nothing is written to it.
TEST(HeadlessHostDeath, OutputsAreRegularFilesOnly) {
  const std::string dir = testsupport::scratch_dir("host_outputs");
  const std::string fifo = dir + "/out.fifo", folder = dir + "/folder";
  mkfifo(fifo.c_str(), 0600);
  std::filesystem::create_directory(folder);
  for (const std::string& path : {fifo, std::string("/dev/null"), folder}) {
    SCOPED_TRACE(path);
    for (const char* command : {"shot", "dump"}) {
      EXPECT_EXIT(
          {
            alarm(10);  // a blocked open ends the test instead of hanging it
            auto h = play(std::string(command) + " " + path + "\n");
            TinyScreen screen;
            h->attach(&screen);
            h->service();
            std::_Exit(0);
          },
          testing::ExitedWithCode(73),
          "script line 1: cannot write " + path + ": not a regular file");
    }
    EXPECT_EXIT(
        {
          alarm(10);
          std::string error;
          const bool opened =
              host::HeadlessHost::open(host::parse_script("log " + path, "s").script, {}, &error) !=
              nullptr;
          std::fprintf(stderr, "%s\n", error.c_str());
          std::_Exit(opened ? 0 : 73);
        },
        testing::ExitedWithCode(73), "cannot write log " + path + ": not a regular file");
  }
  // A FIFO that has a reader is not written to either.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  std::string error;
  EXPECT_FALSE(host::HeadlessHost::open(host::parse_script("log " + fifo, "s").script, {}, &error));
  EXPECT_EQ(error, "cannot write log " + fifo + ": not a regular file");
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);
}

// The real-time limit is looked at on every delay and every file access, not only
// after many polls.
TEST(HeadlessHostDeath, RealTimeLimitIsCheckedAtDelaysAndFileAccesses) {
  const host::HeadlessOptions spent{.real_limit = std::chrono::steady_clock::duration::zero()};
  EXPECT_EXIT(
      {
        auto h = play("wait 100000\n", spent);
        h->sleep_ms(1);
        std::_Exit(0);
      },
      testing::ExitedWithCode(124), "real seconds");
  EXPECT_EXIT(
      {
        auto h = play("wait 100000\n", spent);
        h->file_access();
        std::_Exit(0);
      },
      testing::ExitedWithCode(124), "real seconds");
}

}  // namespace
