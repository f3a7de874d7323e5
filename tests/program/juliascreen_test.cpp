// The Julia screen of the whole program, run headless: a rendering for c = 0, picking the
// constant on the map, and the map drawn from the julia.dem of the current folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

// The line for c: sign and digits of the real part, then of the imaginary part.
std::string cline(const screen& s) {
  return text_at(s, 401, 50, 1) + text_at(s, 410, 50, 3) + " " + text_at(s, 481, 50, 1) +
         text_at(s, 490, 50, 3);
}

constexpr int kFieldY = 427;
std::string view(const screen& s) {
  return text_at(s, 34, kFieldY, 1) + text_at(s, 43, kFieldY, 3) + " " +
         text_at(s, 109, kFieldY, 1) + text_at(s, 116, kFieldY, 3) + " " +
         text_at(s, 189, kFieldY, 3) + " " + text_at(s, 424, kFieldY, 3) + " " +
         text_at(s, 282, kFieldY, 2);
}

// A press held `hold_ms` at (x, y), released, then a dump.
std::string pick(int x, int y, const std::string& dump) {
  return click(x, y, 50, 100) + "dump " + dump + "\n";
}

TEST(JuliaScreen, RenderingRightAfterEntryIsTheUnitDisc) {
  const std::string dir = scratch_dir("julia_render");
  const auto r = run_program(
      dir, enter_julia() + "dump entry.raw\n" + click(160, 213, 20, 2000) + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const screen entry = read_dump(dir + "/entry.raw");
  ASSERT_FALSE(entry.empty());
  EXPECT_EQ(view(entry), "-200 -200 400 002 02");
  EXPECT_TRUE(shows(entry, 320, 50, "C * 100 =   0    +    0   i"));

  const std::vector<int16_t> words = read_words(dir + "/julia.2");
  ASSERT_EQ(words.size(), 9u + 22500u);
  EXPECT_EQ(std::vector<int16_t>(words.begin(), words.begin() + 9),
            (std::vector<int16_t>{1, 0, 1, 0, 2, -200, -200, 400, 400}));
  // For c = 0 the points that never escape (101 iterations) are the unit disc. The
  // window is -2..2 on both axes, 300 pixels each, at step 2, column by column; points
  // within 0.01 of the circle may go either way.
  int wrong = 0, inside = 0;
  size_t k = 9;
  for (int i = 0; i < 300; i += 2) {
    for (int j = 0; j < 300; j += 2, ++k) {
      const double x = -2 + i * 4.0 / 300, y = -2 + j * 4.0 / 300;
      const double radius = std::sqrt(x * x + y * y);
      if (std::abs(radius - 1) < 0.01) continue;
      inside += radius < 1;
      wrong += (words[k] == 101) != (radius < 1);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(inside, 4000);  // the disc is pi / 16 of the window
}

TEST(JuliaScreen, PickingFollowsThePointer) {
  const std::string dir = scratch_dir("julia_pick");
  const std::string script =
      enter_julia() + pick(527, 213, "zero.raw") + pick(328, 64, "corner.raw") +
      // The map's frame lines pick nothing.
      pick(327, 200, "frame1.raw") + pick(400, 63, "frame2.raw") +
      // Held on the map and dragged to the mouse area's left edge, then to its bottom.
      "move 400 200\nwait 20\ndown left\nwait 50\nmove 0 200\nwait 50\ndump left.raw\n"
      "move 400 479\nwait 50\ndump bottom.raw\nup left\nwait 100\n";
  const auto r = run_program(dir, script + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;

  const screen zero = read_dump(dir + "/zero.raw"), corner = read_dump(dir + "/corner.raw");
  ASSERT_FALSE(zero.empty());
  EXPECT_EQ(cline(zero), " 000  000");
  // The entry text's zeros and its letter i are gone; its other characters stay.
  EXPECT_EQ(text_at(zero, 528, 50, 1), " ");
  EXPECT_TRUE(shows(zero, 320, 50, "C * 100 ="));
  EXPECT_TRUE(shows(zero, 456, 50, "+"));
  EXPECT_EQ(cline(corner), "-199 -149");
  EXPECT_EQ(read_dump(dir + "/frame1.raw"), corner);
  EXPECT_EQ(read_dump(dir + "/frame2.raw"), corner);
  EXPECT_EQ(cline(read_dump(dir + "/left.raw")), "-526 -013");
  EXPECT_EQ(cline(read_dump(dir + "/bottom.raw")), "-127  250");
}

TEST(JuliaScreen, PickAfterZoomBringsTheFullViewBack) {
  const std::string dir = scratch_dir("julia_zoompick");
  const std::string script = enter_julia() + click(30, 392, 20, 500) + click(60, 113) +
                             "move 160 213\nwait 20\ndown right\nwait 20\nup right\nwait 600\n"
                             "dump zoomed.raw\n" +
                             pick(527, 213, "picked.raw");
  const auto r = run_program(dir, script + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const screen zoomed = read_dump(dir + "/zoomed.raw");
  ASSERT_FALSE(zoomed.empty());
  EXPECT_EQ(view(zoomed), "-133 -133 133 002 01");
  EXPECT_EQ(view(read_dump(dir + "/picked.raw")), "-200 -200 400 002 01");
}

// The map window (327, 63)-(626, 362) and the strip (335, 370)-(600, 390) below it.
bool inmap(int x, int y) { return x >= 327 && x <= 626 && y >= 63 && y <= 362; }
bool instrip(int x, int y) { return x >= 335 && x <= 600 && y >= 370 && y <= 390; }

TEST(JuliaScreen, MapOfStepTwoWithAShortFile) {
  const std::string dir = scratch_dir("julia_map2");
  // Step 2, the Mandelbrot screen's start window, and only 100 of its 22,500 counts.
  std::vector<int16_t> words = {2, -200, -150, 300, 300};
  words.insert(words.end(), 100, 20);
  write_words(dir + "/julia.dem", words);
  const auto r = run_program(dir, enter_julia() + "dump map.raw\n" + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const screen map = read_dump(dir + "/map.raw"), pic = picture("julia.pcx");
  ASSERT_FALSE(map.empty());

  int wrong = 0;
  for (int i = 0; i < 300; ++i)
    for (int j = 0; j < 300; ++j) {
      const int x = 327 + i, y = 63 + j;
      int want = at(pic, x, y);
      if (i % 2 == 0 && j % 2 == 0) want = (i / 2) * 150 + j / 2 < 100 ? 3 : 2;
      wrong += at(map, x, y) != want;
    }
  EXPECT_EQ(wrong, 0);

  EXPECT_TRUE(shows(map, 339, 380, "X:"));
  EXPECT_EQ(text_at(map, 353, 380, 1) + text_at(map, 360, 380, 3), "-200");
  EXPECT_TRUE(shows(map, 412, 380, "Y:"));
  EXPECT_EQ(text_at(map, 426, 380, 1) + text_at(map, 433, 380, 3), "-150");
  EXPECT_TRUE(shows(map, 481, 380, "⌂X:"));
  EXPECT_EQ(text_at(map, 506, 380, 3), "300");
  EXPECT_TRUE(shows(map, 553, 380, "⌂Y:"));
  EXPECT_EQ(text_at(map, 578, 380, 3), "300");
  // The map's window never becomes the screen's.
  EXPECT_EQ(view(map), "-200 -200 400 002 02");
}

TEST(JuliaScreen, UnusableMapLeavesWindowAndStripAsThePicture) {
  struct unusable {
    const char* name;
    std::vector<int16_t> words;
  };
  // An empty file reads its step as -1.
  const unusable cases[] = {
      {"step0", {0, -200, -150, 300, 300, 20, 20, 20}},
      {"empty", {}},
  };
  const screen pic = picture("julia.pcx");
  for (const unusable& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir(std::string("julia_nomap_") + c.name);
    write_words(dir + "/julia.dem", c.words);
    const auto r = run_program(dir, enter_julia() + "dump map.raw\n" + leave_and_end());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const screen map = read_dump(dir + "/map.raw");
    ASSERT_FALSE(map.empty());
    int changed = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (inmap(x, y) || instrip(x, y)) changed += at(map, x, y) != at(pic, x, y);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(view(map), "-200 -200 400 002 02");
  }
}

}  // namespace
