// Numbers at the ends of their range, through the whole program: the file numbers stop at
// 999, and a value wider than its box leaves nothing behind when it shrinks again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screen_checks.h"
#include "tests/support/program.h"

namespace {

using namespace screenchecks;
using testsupport::read_dump;
using testsupport::run_program;
using testsupport::scratch_dir;

std::string at_point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The left button held on (x, y) for `ms` milliseconds.
std::string held(int x, int y, long ms) {
  std::string s = "move " + at_point(x, y) + "\nwait 20\ndown left\n";
  for (; ms > 0; ms -= 3000000) s += "wait " + std::to_string(ms < 3000000 ? ms : 3000000) + "\n";
  return s + "up left\nwait 300\n";
}

// Colour-13 pixels of `s` in columns x0..x1 of the text line centred on y that the
// screen `entry` did not have there.
int stray_ink(const screen& s, const screen& entry, int x0, int x1, int y) {
  int n = 0;
  for (int row = y - 4; row <= y + 3; ++row)
    for (int x = x0; x <= x1; ++x) n += at(s, x, row) == 13 && at(entry, x, row) != 13;
  return n;
}

TEST(Numbers, FileNumbersStopAt999) {
  const struct {
    const char* name;
    std::string enter;
    int up_x, up_y, down_x, down_y;  // the arrows
    int x, y;                        // the digits
    int render_x, render_y;          // 0: no rendering
    const char* written;
  } cases[] = {
      {"Mandelbrot screen", enter_mandelbrot(), 575, 297, 575, 306, 526, 303, 250, 210, "mand.998"},
      {"Julia screen", enter_julia(), 471, 421, 471, 430, 424, 427, 160, 213, "julia.998"},
      {"viewer, Mandelbrot file", enter_viewer(), 120, 425, 120, 434, 72, 430, 0, 0, ""},
      {"viewer, Julia file", enter_viewer(), 248, 427, 248, 436, 201, 430, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir("numbers_file_" + std::to_string(&c - cases));
    // About 150 ms a step: 997 steps from 2 and then some more.
    std::string script = c.enter + "dump entry.raw\n" + held(c.up_x, c.up_y, 200000) +
                         "dump top.raw\n" + click(c.down_x, c.down_y) + "dump down.raw\n";
    if (c.render_x != 0) script += click(c.render_x, c.render_y, 20, 3000);
    const auto r = run_program(dir, script + leave_and_end());
    EXPECT_EQ(r.exit_code, 0) << r.err;

    const screen entry = read_dump(dir + "/entry.raw"), top = read_dump(dir + "/top.raw"),
                 down = read_dump(dir + "/down.raw");
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(text_at(top, c.x, c.y, 4), "999 ");
    EXPECT_EQ(text_at(down, c.x, c.y, 4), "998 ");
    // Nothing was drawn in the cell after the third digit (a "1000" has four).
    EXPECT_EQ(stray_ink(top, entry, c.x + 8 * 3, c.x + 8 * 4 - 1, c.y), 0);
    if (c.render_x != 0) {
      EXPECT_TRUE(std::filesystem::exists(dir + "/" + c.written));
    }
  }
}

TEST(Numbers, AValueWiderThanItsBoxLeavesNothingBehind) {
  const std::string dir = scratch_dir("numbers_wide");
  // The span arrows of the Mandelbrot screen: one step, then held up past 10000 and
  // down again below 1000.
  const std::string script = enter_mandelbrot() + "dump entry.raw\n" + click(170, 422) +
                             "dump fits.raw\n" + held(170, 422, 1500000) + "dump wide.raw\n" +
                             held(170, 431, 1500000) + "dump narrow.raw\n";
  const auto r = run_program(dir, script + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;

  const screen entry = read_dump(dir + "/entry.raw"), fits = read_dump(dir + "/fits.raw"),
               wide = read_dump(dir + "/wide.raw"), narrow = read_dump(dir + "/narrow.raw");
  ASSERT_FALSE(narrow.empty());
  // While the values fit their boxes, nothing outside the boxes changes.
  int outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool in_boxes =
          y >= 418 && y <= 434 && ((x >= 181 && x <= 225) || (x >= 253 && x <= 297));
      outside += !in_boxes && at(fits, x, y) != at(entry, x, y);
    }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(text_at(fits, 189, 427, 3), "301");

  // Both spans had five digits, reaching past their boxes (181..225, 253..297).
  for (int x : {189, 261}) {
    const std::string digits = text_at(wide, x, 427, 5);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
    EXPECT_EQ(text_at(narrow, x, 427, 4).back(), ' ');
  }
  EXPECT_GT(stray_ink(wide, entry, 226, 240, 427), 0);
  EXPECT_EQ(stray_ink(narrow, entry, 226, 240, 427), 0);
  EXPECT_EQ(stray_ink(narrow, entry, 298, 305, 427), 0);
}

}  // namespace
