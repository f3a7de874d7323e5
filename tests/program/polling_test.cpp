// How the two working screens read the mouse while a button is held: the click that
// opens a screen is not taken again, the Mandelbrot screen acts on the position it read
// before the press for as long as the button stays down, and the Julia screen reads the
// position again on every pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screen_checks.h"
#include "tests/support/program.h"

namespace {

using namespace screenchecks;
using testsupport::read_dump;
using testsupport::read_lines;
using testsupport::run_program;
using testsupport::scratch_dir;

// The opening click held half a second over the new screen's picture window; then a
// press on one step arrow, moved while held onto the other arrow.
std::string held_then_moved(int item_y, const std::string& from, const std::string& to) {
  return "log events.log\nwait 2100\nmove 190 " + std::to_string(item_y) +
         "\nwait 20\ndown left\nwait 500\nup left\nwait 300\n" + "move " + from + "\nwait 20\n" +
         "down left\nwait 200\nmove " + to + "\nwait 600\nup left\nwait 300\ndump step.raw\n";
}

TEST(Polling, HeldClicksOnTheWorkingScreens) {
  const struct {
    const char* name;
    int item_y;             // the menu item that opens the screen
    const char *from, *to;  // the arrow pressed, the arrow the pointer moves to
    int step_x;             // where the step shows
    const char* data_file;  // what a rendering would write
    bool follows_the_pointer;
  } cases[] = {
      // Pressed on "halve", moved onto "double".
      {"julia", 235, "268 430", "268 421", 282, "julia.2", true},
      // Pressed on "double", moved onto "halve": the press keeps doubling.
      {"mandelbrot", 144, "310 421", "310 430", 320, "mand.2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir(std::string("polling_") + c.name);
    const auto r = run_program(dir, held_then_moved(c.item_y, c.from, c.to) + leave_and_end());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The opening click, though held over the picture window, rendered nothing.
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + c.data_file));
    for (const std::string& line : read_lines(dir + "/events.log"))
      EXPECT_EQ(line.find("sound"), std::string::npos) << line;

    const int step = std::stoi(text_at(read_dump(dir + "/step.raw"), c.step_x, 427, 2));
    if (c.follows_the_pointer)
      EXPECT_GE(step, 4);  // halved to 1, then doubled at least twice
    else
      EXPECT_GE(step, 16);  // doubled on every pass, never halved
  }
}

}  // namespace
