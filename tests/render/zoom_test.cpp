// The zoom-window selection driven by a pointer schedule on the virtual clock.
#include <gtest/gtest.h>

#include "devices/graphics.h"
#include "render/zoom.h"
#include "shell/controls/controls.h"
#include "tests/render/rig.h"

using controls::mp;
using controls::point;

namespace {

struct view {
  int16_t x1, x2, x3, x4, rr;
};

// A left press at `first` and a right press at `second`, starting at `t` ms; the
// button goes up again 100 ms after each press.
void corners(rig::scripted_host& h, uint64_t t, point first, point second) {
  h.at(t, [=](auto& m) { m.move(first.x, first.y); });
  h.at(t + 300, [](auto& m) { m.press(0); });
  h.at(t + 400, [=](auto& m) {
    m.release(0);
    m.move(second.x, second.y);
  });
  h.at(t + 500, [](auto& m) { m.press(1); });
  h.at(t + 600, [](auto& m) { m.release(1); });
}

view run(const zoomscreen& s, view v, int16_t x8 = 2) {
  zoom(s, &v.x1, &v.x2, &v.x3, &v.x4, &v.rr, x8);
  return v;
}

TEST(Zoom, MultAndCoordinates) {
  EXPECT_EQ(zoommult(300), 1.0f);
  EXPECT_EQ(zoommult(100), 0.3333333432674408f);
  // -150 + 150 * 0.33333334... = -99.9999985: truncated toward zero, not rounded.
  EXPECT_EQ(zoomcoord(-150, 251, 101, zoommult(100)), -99);
  EXPECT_EQ(zoomcoord(-200, 151, 101, zoommult(300)), -150);
  EXPECT_EQ(zoomcoord(-150, 211, 61, zoommult(300)), 0);
}

// The colour-15 pixels on screen are exactly the border of the box (l, t)-(r, b).
::testing::AssertionResult outline_is(int l, int t, int r, int b) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool border =
          x >= l && x <= r && y >= t && y <= b && (x == l || x == r || y == t || y == b);
      if ((getpixel(x, y) == 15) != border)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") " << (border ? "not " : "") << "in colour 15";
    }
  return ::testing::AssertionSuccess();
}

// The outline is the window the fields hold afterwards, over the old picture: from the
// first corner right and downwards by the span, whichever distance gave the span and
// wherever the second corner lay.
TEST(Zoom, WorkedExamplesAndTheOutlineOfTheNewWindow) {
  const view mand_start = {-200, -150, 300, 300, 8}, julia_start = {-200, -200, 400, 400, 2};
  const struct {
    const zoomscreen* screen;
    view from;
    point first, second;
    view expected;
    int l, t, r, b;  // the outline
  } cases[] = {
      {&mandzoom,
       mand_start,
       {151, 111},
       {251, 211},
       {-150, -100, 100, 100, 1},
       151,
       111,
       251,
       211},
      // The vertical distance gives the span, and the outline is that span's square.
      {&mandzoom,
       mand_start,
       {151, 111},
       {201, 261},
       {-150, -100, 150, 150, 1},
       151,
       111,
       301,
       261},
      // A second corner above and left of the first: the window still starts at the first.
      {&mandzoom, mand_start, {251, 211}, {201, 161}, {-50, 0, 50, 50, 1}, 251, 211, 301, 261},
      {&mandzoom, mand_start, {251, 211}, {231, 111}, {-50, 0, 100, 100, 1}, 251, 211, 351, 311},
      // Edges near the 16-bit limit: the second corner's value 32900 wraps to -32636,
      // and the distance is taken in 16 bits too (-32636 - 30500 wraps to 2400).
      {&mandzoom,
       {30000, 0, 3000, 3000, 8},
       {151, 111},
       {391, 111},
       {30500, 500, 2400, 2400, 1},
       151,
       111,
       391,
       351},
      // Julia origin (10, 63), a pixel of a 400-wide view is 1.3333334 hundredths: edges
      // truncated toward zero move by up to a pixel (66.67 is 66, half a pixel up), and
      // the span 132 is 99 pixels.
      {&juliazoom,
       julia_start,
       {110, 163},
       {160, 263},
       {-66, -66, 132, 132, 1},
       110,
       163,
       209,
       262},
      {&juliazoom, julia_start, {160, 263}, {110, 213}, {0, 66, 66, 66, 1}, 160, 262, 209, 312},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "corners (" << c.first.x << ", " << c.first.y << "), ("
                                    << c.second.x << ", " << c.second.y << ")");
    auto& h = rig::machine();
    setcolor(13);  // as the menu leaves it: the messages are in 13
    corners(h, 0, c.first, c.second);
    view v = run(*c.screen, c.from);
    EXPECT_EQ(v.x1, c.expected.x1);
    EXPECT_EQ(v.x2, c.expected.x2);
    EXPECT_EQ(v.x3, c.expected.x3);
    EXPECT_EQ(v.x4, c.expected.x4);
    EXPECT_EQ(v.rr, 1);
    EXPECT_TRUE(outline_is(c.l, c.t, c.r, c.b));
    EXPECT_EQ(getcolor(), 13);
  }
}

TEST(Zoom, ACornerOutsideTheWindowStartsOver) {
  auto& h = rig::machine();
  // First a left press outside the window, then a good first corner and a second
  // corner outside, then two good corners: only the last pair counts.
  h.at(0, [](auto& m) { m.move(50, 50); });
  h.at(300, [](auto& m) { m.press(0); });
  h.at(350, [](auto& m) { m.release(0); });
  corners(h, 400, {151, 111}, {450, 211});
  corners(h, 1400, {201, 161}, {231, 191});
  view v = run(mandzoom, {-200, -150, 300, 300, 8});
  EXPECT_EQ(v.x1, -100);
  EXPECT_EQ(v.x2, -50);
  EXPECT_EQ(v.x3, 30);
  EXPECT_EQ(v.x4, 30);
  EXPECT_EQ(v.rr, 1);
}

TEST(Zoom, JuliaScreenAndTheCursorAfterwards) {
  auto& h = rig::machine();
  setcolor(13);
  setfillstyle(SOLID_FILL, 7);
  bar(0, 40, 639, 479);  // the screen picture under the message box and the fields
  // Julia origin (10, 63): a pixel of a 400-wide view is 1.3333334 hundredths.
  corners(h, 0, {110, 163}, {160, 263});
  view v = run(juliazoom, {-200, -200, 400, 400, 2}, 5);
  EXPECT_EQ(v.x1, -66);  // -200 + 133.33 truncated toward zero
  EXPECT_EQ(v.x2, -66);
  EXPECT_EQ(v.x3, 132);  // the vertical distance, 66 - (-66)
  EXPECT_EQ(v.x4, 132);
  EXPECT_EQ(v.rr, 1);
  // The message box is left clear; the step and file fields were cleared and redrawn.
  for (int x = 40; x <= 230; ++x) ASSERT_EQ(getpixel(x, 50), 0u) << x;
  EXPECT_EQ(getpixel(279, 418), 0u);
  EXPECT_EQ(getpixel(415, 419), 0u);
  EXPECT_EQ(getpixel(319, 418), 7u);  // the Mandelbrot step box is not touched here
  // The cursor is parked in no hot area and the globals say so.
  EXPECT_EQ(mp.x, kZoomParked.x);
  EXPECT_EQ(mp.y, kZoomParked.y);
  EXPECT_EQ(getmousex(), kZoomParked.x);
  EXPECT_EQ(getmousey(), kZoomParked.y);
  EXPECT_EQ(int33::state().show_counter, 0);
}

}  // namespace
