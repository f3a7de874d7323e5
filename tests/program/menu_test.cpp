// The main menu of the whole program, run headless under mouse scripts: hover frames and
// foot texts, clicks that do nothing, the demo picture, quitting, and a click that must
// not fall through from a screen into the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp860.h"
#include "tests/program/screen_checks.h"
#include "tests/support/program.h"

namespace {

using testsupport::read_dump;
using testsupport::run_program;
using testsupport::scratch_dir;

using screenchecks::at;
using screenchecks::picture;
using screenchecks::screen;

struct box {
  int xl, yt, xr, yb;
};

// The item frames the menu draws, and the foot box with its two text lines.
constexpr box kFrameMand{124, 132, 260, 156};
constexpr box kFrameViewer{124, 177, 260, 202};
constexpr box kFrameJulia{124, 224, 260, 248};
constexpr box kFoot{5, 455, 630, 477};
constexpr int kLine1Y = 459, kLine2Y = 470;

// Reaching the menu: the intro lasts 2000 ms.
const std::string kAtMenu = "wait 2100\n";

// Whether every pixel of the frame's border has colour c.
bool frame_is(const screen& s, const box& f, uint8_t c) {
  for (int x = f.xl; x <= f.xr; ++x)
    if (at(s, x, f.yt) != c || at(s, x, f.yb) != c) return false;
  for (int y = f.yt; y <= f.yb; ++y)
    if (at(s, f.xl, y) != c || at(s, f.xr, y) != c) return false;
  return true;
}

// The rightmost colour-13 pixel of the foot text line centred on y, or -1 for none.
int line_end(const screen& s, int y) {
  int last = -1;
  for (int row = y - 4; row <= y + 3; ++row)
    for (int x = kFoot.xl; x <= kFoot.xr; ++x)
      if (at(s, x, row) == 13) last = std::max(last, x);
  return last;
}

// Whether the foot box holds nothing but black and colour-13 text.
bool foot_only_text(const screen& s) {
  for (int y = kFoot.yt; y <= kFoot.yb; ++y)
    for (int x = kFoot.xl; x <= kFoot.xr; ++x)
      if (at(s, x, y) != 0 && at(s, x, y) != 13) return false;
  return true;
}

bool foot_black(const screen& s) {
  for (int y = kFoot.yt; y <= kFoot.yb; ++y)
    for (int x = kFoot.xl; x <= kFoot.xr; ++x)
      if (at(s, x, y) != 0) return false;
  return true;
}

// The foot line centred on y shows the text, and nothing past its last character.
void expect_line(const screen& s, int y, const char* utf8) {
  EXPECT_TRUE(screenchecks::shows(s, 10, y, utf8)) << utf8;
  const int n = int(cp860(utf8).size());
  const int end = line_end(s, y);
  EXPECT_GE(end, 10 + 8 * (n - 1)) << utf8;
  EXPECT_LT(end, 10 + 8 * n) << utf8;
}

bool in_box(const box& b, int x, int y) { return x >= b.xl && x <= b.xr && y >= b.yt && y <= b.yb; }
bool on_frame(const box& f, int x, int y) {
  return in_box(f, x, y) && (x == f.xl || x == f.xr || y == f.yt || y == f.yb);
}

// Pixels that differ between a and b outside the three frames and the foot box.
int differences_outside_menu_drawing(const screen& a, const screen& b) {
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (on_frame(kFrameMand, x, y) || on_frame(kFrameViewer, x, y) ||
          on_frame(kFrameJulia, x, y) || in_box(kFoot, x, y))
        continue;
      n += at(a, x, y) != at(b, x, y);
    }
  return n;
}

TEST(Menu, HoverFramesTheItemAndExplainsIt) {
  const std::string dir = scratch_dir("menu_hover");
  const std::string rest = "move 300 300\nwait 20\n";
  const auto r =
      run_program(dir, kAtMenu + "dump start.raw\n" + rest + "dump rest.raw\n" +
                           "move 190 144\nwait 20\ndump mand.raw\n" + rest +
                           "move 190 190\nwait 20\ndump viewer.raw\n" + rest +
                           "move 190 235\nwait 20\ndump julia.raw\n" + rest +
                           "move 7 5\nwait 20\ndump quit.raw\n" + rest +
                           "move 560 380\nwait 20\ndump credits.raw\n" + rest + "dump rest2.raw\n");
  EXPECT_EQ(r.exit_code, 124) << r.err;
  const screen start = read_dump(dir + "/start.raw"), rest1 = read_dump(dir + "/rest.raw"),
               mand = read_dump(dir + "/mand.raw"), viewer = read_dump(dir + "/viewer.raw"),
               julia = read_dump(dir + "/julia.raw"), quit = read_dump(dir + "/quit.raw"),
               credits = read_dump(dir + "/credits.raw"), rest2 = read_dump(dir + "/rest2.raw");
  for (const screen* s : {&start, &rest1, &mand, &viewer, &julia, &quit, &credits, &rest2})
    ASSERT_FALSE(s->empty());

  // At rest: the frames in colour 14, the foot box black.
  for (const screen* s : {&rest1, &rest2}) {
    EXPECT_TRUE(frame_is(*s, kFrameMand, 14));
    EXPECT_TRUE(frame_is(*s, kFrameViewer, 14));
    EXPECT_TRUE(frame_is(*s, kFrameJulia, 14));
    EXPECT_TRUE(foot_black(*s));
  }

  // The menu is first shown with the pointer at (500, 400), over the credits area.
  expect_line(start, kLine1Y, "Equipa do Projecto Fractais, Lisboa");

  struct item {
    const screen* s;
    const box* frame;  // nullptr: the item has no frame
    const char* line1;
    const char* line2;  // nullptr: the second line stays empty
  };
  const item items[] = {
      {&mand, &kFrameMand, "Conjunto de Mandelbrot", nullptr},
      {&viewer, &kFrameViewer, "Mostra fractais guardados em disco.",
       "Seleccção feita pelo utilizador."},
      {&julia, &kFrameJulia, "Conjunto de Julia", nullptr},
      {&quit, nullptr, "Adeus ...    PROJECTO FRACTAIS, Lisboa, 1994", nullptr},
      {&credits, nullptr, "Equipa do Projecto Fractais, Lisboa", "Departamento de Matemática"},
  };
  for (const item& i : items) {
    SCOPED_TRACE(i.line1);
    for (const box* f : {&kFrameMand, &kFrameViewer, &kFrameJulia})
      EXPECT_TRUE(frame_is(*i.s, *f, f == i.frame ? 13 : 14));
    EXPECT_TRUE(foot_only_text(*i.s));
    expect_line(*i.s, kLine1Y, i.line1);
    if (i.line2)
      expect_line(*i.s, kLine2Y, i.line2);
    else
      EXPECT_EQ(line_end(*i.s, kLine2Y), -1);
    EXPECT_EQ(differences_outside_menu_drawing(*i.s, rest1), 0);
  }
}

// A pointer that jumps from one area straight into another between two polls leaves the
// screen the same as one that crossed the gap between them: the old frame and foot text
// are gone, the new ones shown alone. Every ordered pair of the five hover areas.
TEST(Menu, AStraightJumpBetweenItemsShowsWhatCrossingTheGapShows) {
  const std::string dir = scratch_dir("menu_jump");
  const struct {
    const char* name;
    int x, y;
  } areas[] = {{"mand", 190, 144},
               {"viewer", 190, 190},
               {"julia", 190, 235},
               {"quit", 7, 5},
               {"credits", 560, 380}};
  const std::string gap = "move 300 300\nwait 20\n";
  auto at_area = [](int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
  };
  std::string script = kAtMenu;
  std::vector<std::string> pairs;
  for (const auto& from : areas)
    for (const auto& to : areas) {
      if (&from == &to) continue;
      const std::string pair = std::string(from.name) + "-" + to.name;
      pairs.push_back(pair);
      // Straight: the second move comes at the same moment as the first is left.
      script += gap + at_area(from.x, from.y) + "move " + std::to_string(to.x) + " " +
                std::to_string(to.y) + "\nwait 20\ndump " + pair + "-straight.raw\n";
      script +=
          gap + at_area(from.x, from.y) + gap + at_area(to.x, to.y) + "dump " + pair + "-gap.raw\n";
    }
  const auto r = run_program(dir, script);
  EXPECT_EQ(r.exit_code, 124) << r.err;
  for (const std::string& pair : pairs) {
    const screen straight = read_dump(dir + "/" + pair + "-straight.raw");
    const screen through_gap = read_dump(dir + "/" + pair + "-gap.raw");
    ASSERT_FALSE(straight.empty()) << pair;
    EXPECT_TRUE(straight == through_gap) << pair;
  }
}

TEST(Menu, MenuPictureIsShownWithTheFootTexts) {
  const std::string dir = scratch_dir("menu_picture");
  const auto r = run_program(dir, kAtMenu + "dump menu.raw\n");
  EXPECT_EQ(r.exit_code, 124) << r.err;
  const screen menu = read_dump(dir + "/menu.raw");
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(differences_outside_menu_drawing(menu, picture("menu.pcx")), 0);
}

TEST(Menu, ClicksOnFrameLinesAndOnCreditsDoNothing) {
  const std::string dir = scratch_dir("menu_border");
  auto click = [](int x, int y, const std::string& name) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\ndump " + name +
           "-before.raw\ndown left\nwait 300\ndump " + name + "-held.raw\nup left\nwait 20\n";
  };
  // The left frame line of the Mandelbrot item, the top line of the viewer item, the
  // Julia item's hot-area border (inside its drawn frame), the credits, no area at all.
  const char* names[] = {"mandline", "viewerline", "julialine", "credits", "nothing"};
  const auto r = run_program(dir, kAtMenu + click(124, 144, names[0]) + click(190, 177, names[1]) +
                                      click(259, 235, names[2]) + click(560, 380, names[3]) +
                                      click(400, 300, names[4]) +
                                      "move 7 5\nwait 20\ndown left\nwait 50\nup left\n");
  // The final click on quit ends the program: no earlier click opened a screen.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const char* n : names) {
    const screen before = read_dump(dir + "/" + n + "-before.raw");
    const screen held = read_dump(dir + "/" + n + "-held.raw");
    ASSERT_FALSE(before.empty()) << n;
    EXPECT_EQ(held, before) << n;
  }
}

TEST(Menu, DemoShowsTheDemoPictureUnderTheMenuDrawing) {
  const std::string dir = scratch_dir("menu_demo");
  // A click loads the picture once: while the button is still down the menu is back to
  // its hover, drawing over the picture, and the button moved onto an item opens nothing.
  const auto r = run_program(dir, kAtMenu +
                                      "move 30 420\nwait 20\ndown left\nwait 60\n"
                                      "dump demo.raw\nmove 190 144\nwait 60\n"
                                      "dump hover.raw\nup left\nwait 50\n");
  EXPECT_EQ(r.exit_code, 124) << r.err;
  const screen demo = read_dump(dir + "/demo.raw"), hover = read_dump(dir + "/hover.raw");
  ASSERT_FALSE(demo.empty());
  EXPECT_EQ(differences_outside_menu_drawing(demo, picture("vorndemo.pcx")), 0);
  // The menu's areas stay active over the demo picture.
  EXPECT_TRUE(frame_is(demo, kFrameMand, 14));
  EXPECT_TRUE(foot_black(demo));
  EXPECT_TRUE(frame_is(hover, kFrameMand, 13));
  expect_line(hover, kLine1Y, "Conjunto de Mandelbrot");
}

TEST(Menu, ClickHeldOnAScreensQuitDoesNotEndTheProgram) {
  const std::string dir = scratch_dir("menu_heldquit");
  // Into the Mandelbrot screen, then quit it and keep the button down while the menu is
  // made again; after the release the program goes on until the menu's quit is clicked.
  const auto r = run_program(dir, kAtMenu +
                                      "move 190 144\nwait 20\ndown left\nwait 50\nup left\n"
                                      "wait 300\ndump screen.raw\n"
                                      "move 7 5\nwait 20\ndown left\nwait 500\ndump held.raw\n"
                                      "up left\nwait 100\ndump after.raw\n"
                                      "down left\nwait 50\nup left\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const screen scr = read_dump(dir + "/screen.raw"), held = read_dump(dir + "/held.raw"),
               after = read_dump(dir + "/after.raw");
  ASSERT_FALSE(held.empty());
  ASSERT_FALSE(after.empty()) << "the program ended on the held click";
  EXPECT_GT(differences_outside_menu_drawing(scr, picture("menu.pcx")), 0)
      << "the Mandelbrot screen is shown";
  EXPECT_EQ(differences_outside_menu_drawing(held, picture("menu.pcx")), 0) << "menu back";
  EXPECT_EQ(differences_outside_menu_drawing(after, picture("menu.pcx")), 0);
}

}  // namespace
