// One click, one action, through the whole program: a button held through a screen
// change or a zoom selection acts nowhere, and an ordinary click renders or shows once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen_checks.h"
#include "tests/support/program.h"

namespace {

namespace fs = std::filesystem;
using namespace screenchecks;
using testsupport::read_dump;
using testsupport::run_program;
using testsupport::scratch_dir;

// Whether the top rows, where nothing but the picture is, are those of `picture_name`.
bool showing(const screen& s, const char* picture_name) {
  const screen p = picture(picture_name);
  for (size_t i = 0; i < size_t(640 * 30); ++i)
    if (s[i] != p[i]) return false;
  return true;
}

// A zoom selection whose first corner's left press is held through the second corner's
// right press and beyond; then, without moving, one more click where the cursor stands.
std::string zoom_held(const std::string& enter, const char* first, const char* second) {
  return enter + click(30, 392, 20, 500) + "move " + first + "\nwait 20\ndown left\nwait 300\n" +
         "move " + second + "\nwait 20\ndown right\nwait 20\nup right\nwait 600\n" +
         "dump held.raw\nup left\nwait 300\ndown left\nwait 50\nup left\nwait 300\n" +
         "dump after.raw\n";
}

// The left button pressed during the intro on (x, y) and held until the menu has been
// there half a second.
std::string intro_held(const char* at) {
  return std::string("wait 500\nmove ") + at + "\nwait 20\ndown left\nwait 2000\ndump held.raw\n" +
         "up left\nwait 300\ndump after.raw\n";
}

TEST(Clicks, AButtonHeldThroughAScreenChangeOrAZoomActsNowhere) {
  const struct {
    const char* name;
    std::string script;
    const char* picture;  // the screen that must still be shown
    std::string leave;    // from there to the program's end
  } cases[] = {
      {"zoom, Mandelbrot screen", zoom_held(enter_mandelbrot(), "151 111", "251 211"), "mand.pcx",
       leave_and_end()},
      {"zoom, Julia screen", zoom_held(enter_julia(), "60 113", "160 213"), "julia.pcx",
       leave_and_end()},
      {"intro, the quit corner", intro_held("7 5"), "menu.pcx", click(7, 5)},
      {"intro, the Mandelbrot item", intro_held("190 144"), "menu.pcx", click(7, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir("clicks_held");
    const auto r = run_program(dir, "log log.txt\n" + c.script + c.leave);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const screen held = read_dump(dir + "/held.raw"), after = read_dump(dir + "/after.raw");
    if (after.empty()) {
      ADD_FAILURE() << "the program ended on the held button";
      continue;
    }
    EXPECT_TRUE(showing(held, c.picture));
    // Releasing the button, and a click where the zoom left the cursor, changed nothing.
    EXPECT_EQ(after, held);
    EXPECT_EQ(beep_lengths(dir + "/log.txt"), std::vector<double>{});
    for (const char* file : {"mand.2", "julia.2"}) EXPECT_FALSE(fs::exists(dir + "/" + file));
  }
}

TEST(Clicks, AnOrdinaryClickRendersOrShowsOnce) {
  const std::string cup = click(310, 421), cupp = click(268, 421);
  std::string mand99 = enter_mandelbrot(), julia99 = enter_julia();
  for (int k = 0; k < 6; ++k) {  // 2, 4, ... 64, 99
    mand99 += cup;
    julia99 += cupp;
  }
  const struct {
    const char* name;
    std::string script;
    std::vector<double> beeps;
  } cases[] = {
      {"Mandelbrot rendering at step 99", mand99 + click(250, 210, 120, 500), {100.0}},
      {"Julia rendering at step 99", julia99 + click(160, 213, 120, 500), {50.0}},
      // mand.0 is missing: every showing says so with the short beep.
      {"viewer showing", enter_viewer() + click(150, 200, 120, 500), {25.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir("clicks_once");
    const auto r = run_program(dir, "log log.txt\n" + c.script + leave_and_end());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(beep_lengths(dir + "/log.txt"), c.beeps);
  }
}

}  // namespace
