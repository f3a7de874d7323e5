// The saved-picture viewer of the whole program, run headless: files the program itself
// rendered shown again point by point with their texts, short files, files that cannot
// be shown, and the file numbers' bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_checks.h"
#include "tests/support/program.h"

namespace {

using namespace screenchecks;
using testsupport::read_dump;
using testsupport::read_words;
using testsupport::run_program;
using testsupport::scratch_dir;

const std::string kUup = click(120, 425), kUdw = click(120, 434);
const std::string kD2p = click(248, 427), kDdw = click(248, 436);
const std::string kGo1 = click(150, 200, 20, 500), kGo2 = click(450, 200, 20, 500);

std::string numbers(const screen& s) {
  return text_at(s, 72, 430, 3) + " " + text_at(s, 201, 430, 3);
}

// The row of window values under a picture window whose "X:" label is at x0.
std::string row(const screen& s, int x0, int left_minus) {
  return text_at(s, left_minus, 380, 1) + text_at(s, x0 + 21, 380, 3) + " " +
         text_at(s, x0 + 87, 380, 1) + text_at(s, x0 + 94, 380, 3) + " " +
         text_at(s, x0 + 167, 380, 3) + " " + text_at(s, x0 + 239, 380, 3);
}
std::string leftrow(const screen& s) { return row(s, 22, 36); }
std::string rightrow(const screen& s) { return row(s, 339, 351); }

// Pixels of the computed points that differ from their count's band.
int wrong_points(const screen& s, const std::vector<int16_t>& words, size_t header, int left) {
  const int rr = words[header - 5];
  size_t n = header;
  int wrong = 0;
  for (int i = 0; i < 300; i += rr)
    for (int j = 0; j < 300; j += rr) {
      const int16_t count = n < words.size() ? words[n] : int16_t(-1);
      ++n;
      wrong += at(s, left + i, 63 + j) != readerband(count);
    }
  return wrong;
}

TEST(Viewer, ShowsRenderedFilesPointByPointWithTheirTexts) {
  const std::string dir = scratch_dir("viewer_rendered");
  // mand.2 of the start window at step 2; julia.2 for c = -0.75 + 0.10i at step 2.
  const std::string script = "log log.txt\n" + enter_mandelbrot() + click(250, 210, 20, 2000) +
                             leave_screen() + click(190, 235) + click(452, 223, 50, 100) +
                             click(160, 213, 20, 2000) + leave_screen() + click(190, 190) +
                             "dump entry.raw\n" + kUup + kUup + kD2p + kD2p + "dump numbers.raw\n" +
                             kGo1 + kGo2 + "dump shown.raw\n";
  const auto r = run_program(dir, script + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;

  // Both screens set the numbers to 0; the click that opened the viewer showed nothing.
  EXPECT_EQ(numbers(read_dump(dir + "/entry.raw")), "000 000");
  EXPECT_EQ(numbers(read_dump(dir + "/numbers.raw")), "002 002");
  // The only tones are the two renderers' (100 ms and 50 ms), none of the viewer's 25 ms.
  EXPECT_EQ(beep_lengths(dir + "/log.txt"), (std::vector<double>{100.0, 50.0}));

  const screen shown = read_dump(dir + "/shown.raw");
  ASSERT_FALSE(shown.empty());
  const std::vector<int16_t> mand = read_words(dir + "/mand.2");
  const std::vector<int16_t> julia = read_words(dir + "/julia.2");
  ASSERT_EQ(mand.size(), 5u + 22500u);
  ASSERT_EQ(julia.size(), 9u + 22500u);
  EXPECT_EQ(wrong_points(shown, mand, 5, 10), 0);
  EXPECT_EQ(wrong_points(shown, julia, 9, 327), 0);

  EXPECT_EQ(leftrow(shown), "-200 -150 300 300");
  EXPECT_EQ(rightrow(shown), "-200 -200 400 400");
  for (int x0 : {22, 339}) {
    EXPECT_TRUE(shows(shown, x0, 380, "X:"));
    EXPECT_TRUE(shows(shown, x0 + 73, 380, "Y:"));
    EXPECT_TRUE(shows(shown, x0 + 142, 380, "⌂X:"));
    EXPECT_TRUE(shows(shown, x0 + 214, 380, "⌂Y:"));
  }
  EXPECT_TRUE(shows(shown, 327, 40, "c*100 = -"));
  EXPECT_EQ(text_at(shown, 399, 40, 3), "075");
  EXPECT_TRUE(shows(shown, 439, 40, " +"));
  EXPECT_EQ(text_at(shown, 479, 40, 3), "010");
  EXPECT_EQ(text_at(shown, 519, 40, 1), "i");
}

TEST(Viewer, ShortFilesShowColourTwoAndTheStepIsKept) {
  const std::string dir = scratch_dir("viewer_short");
  // Aborted after the first point: a Mandelbrot file of step 3 and a Julia file of step
  // 99 for c = 0 - 0.05i.
  write_words(dir + "/mand.1", {3, -10, 20, 50, 50, 50});
  write_words(dir + "/julia.1", {1, 0, 0, 5, 99, 7, -8, 123, 123, 60});
  const std::string script = enter_viewer() + kUup + kGo1 + kD2p + kGo2 + "dump shown.raw\n" +
                             leave_screen() + click(190, 144) + "dump mand.raw\n";
  const auto r = run_program(dir, script + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;

  const screen shown = read_dump(dir + "/shown.raw");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(at(shown, 10, 63), 13);
  EXPECT_EQ(wrong_points(shown, read_words(dir + "/mand.1"), 5, 10), 0);
  EXPECT_EQ(at(shown, 327, 63), 9);
  EXPECT_EQ(wrong_points(shown, read_words(dir + "/julia.1"), 9, 327), 0);
  EXPECT_EQ(leftrow(shown), "-010  020 050 050");
  EXPECT_EQ(rightrow(shown), " 007 -008 123 123");
  EXPECT_TRUE(shows(shown, 327, 40, "c*100 =  "));
  EXPECT_EQ(text_at(shown, 327 + 8 * 8, 40, 1), " ");
  EXPECT_EQ(text_at(shown, 399, 40, 3), "000");
  EXPECT_TRUE(shows(shown, 439, 40, " -"));
  EXPECT_EQ(text_at(shown, 479, 40, 3), "005");

  // The Mandelbrot screen starts with the step of the last file shown.
  EXPECT_EQ(text_at(read_dump(dir + "/mand.raw"), 320, 427, 2), "99");
}

TEST(Viewer, FilesThatCannotBeShownBeepAndChangeNothing) {
  // Steps outside 1..99 mark a damaged or empty file; a file that is not there is missing.
  const struct {
    const char* name;
    std::vector<int16_t> mand, julia;  // empty: no file
  } cases[] = {
      {"missing, step 0", {}, {1, 0, 1, 0, 0, 5, 5, 300, 300, 50, 50, 50}},
      {"steps 100 and 20000",
       {100, 5, 5, 300, 300, 50, 50},
       {1, 0, 1, 0, 20000, 5, 5, 300, 300, 50, 50, 50}},
      {"steps -1 and 32767", {-1, 5, 5, 300, 300, 50}, {1, 0, 1, 0, 32767, 5, 5, 300, 300, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir("viewer_cannot");
    if (!c.mand.empty()) write_words(dir + "/mand.0", c.mand);
    write_words(dir + "/julia.0", c.julia);
    // Shown, then the doubling arrow of the Mandelbrot screen.
    const std::string script = "log log.txt\n" + enter_viewer() + "dump before.raw\n" + kGo1 +
                               kGo2 + "dump after.raw\n" + leave_screen() + click(190, 144) +
                               click(310, 421) + "dump mand.raw\n";
    const auto r = run_program(dir, script + leave_and_end());
    EXPECT_EQ(r.exit_code, 0) << r.err;

    const screen before = read_dump(dir + "/before.raw");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(read_dump(dir + "/after.raw"), before);
    EXPECT_EQ(beep_lengths(dir + "/log.txt"), (std::vector<double>{25.0, 25.0}));
    // The shared step stayed 2: the Mandelbrot screen doubles it to 04.
    EXPECT_EQ(text_at(read_dump(dir + "/mand.raw"), 320, 427, 2), "04");
  }
}

TEST(Viewer, FileNumbersStopAtZeroAndTheSharedLineIsNoArrow) {
  const std::string dir = scratch_dir("viewer_bounds");
  const std::string script = enter_viewer() + kUdw + kDdw + "dump zero.raw\n" + click(120, 430) +
                             "dump line.raw\n" + kUup + kD2p + kD2p + "dump up.raw\n" + kDdw +
                             "dump down.raw\n";
  const auto r = run_program(dir, script + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const screen zero = read_dump(dir + "/zero.raw");
  ASSERT_FALSE(zero.empty());
  EXPECT_EQ(numbers(zero), "000 000");
  EXPECT_EQ(read_dump(dir + "/line.raw"), zero);
  EXPECT_EQ(numbers(read_dump(dir + "/up.raw")), "001 002");
  EXPECT_EQ(numbers(read_dump(dir + "/down.raw")), "001 001");
}

}  // namespace
