// The screen controls: the strict hit test, the in-place digit padding, and one press of
// a spin field as it shows on the screen.
#include "shell/controls/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "platform/dos.h"
#include "platform/int33.h"
#include "tests/devices/graphics_screen.h"

using controls::conv;
using controls::convv;
using controls::drawfield;
using controls::field;
using controls::filedown;
using controls::minusone;
using controls::numberdown;
using controls::numberup;
using controls::plusone;
using controls::point;
using controls::pointinrect;
using controls::rect;
using controls::spandown;
using controls::spanup;
using controls::spin;
using controls::stepdouble;
using controls::stepfn;
using controls::stephalve;

namespace hot = controls::hot;

namespace {

// The lines of a rect belong to no area. The quit area, with lines at x 0 and 15 and y 0 and 11,
// takes x 1 to 14 and y 1 to 10. Two areas that share a line, such as uup and udw at row 430,
// leave that row to neither.
TEST(PointInRect, BorderLinesAreOutside) {
  struct hit {
    point p;
    const rect* r;
    int16_t inside;
  };
  const hit cases[] = {
      {{0, 5}, &hot::quit, 0},     {{15, 5}, &hot::quit, 0},    {{7, 0}, &hot::quit, 0},
      {{7, 11}, &hot::quit, 0},    {{1, 1}, &hot::quit, 1},     {{14, 10}, &hot::quit, 1},
      {{-1, 5}, &hot::quit, 0},    {{16, 5}, &hot::quit, 0},    {{120, 430}, &hot::uup, 0},
      {{120, 430}, &hot::udw, 0},  {{120, 429}, &hot::uup, 1},  {{120, 431}, &hot::udw, 1},
      {{124, 140}, &hot::exp1, 0}, {{125, 140}, &hot::exp1, 1}, {{259, 155}, &hot::exp1, 1},
  };
  for (const hit& c : cases) {
    EXPECT_EQ(pointinrect(&c.p, c.r), c.inside) << c.p.x << "," << c.p.y;
  }
}

// conv pads to at least three digits and convv to at least two; a longer number stays as it is, so
// 1000 comes out unchanged from both.
TEST(DigitPadding, PadsByValueInPlace) {
  struct pad {
    int16_t value;
    const char* three;  // after conv
    const char* two;    // after convv
  };
  const pad cases[] = {
      {0, "000", "00"},  {1, "001", "01"},    {9, "009", "09"},       {10, "010", "10"},
      {99, "099", "99"}, {100, "100", "100"}, {1000, "1000", "1000"}, {32767, "32767", "32767"},
  };
  for (const pad& c : cases) {
    char buf[10];
    // Filling with 'x' makes a lost terminator show: after the padding moves the digits, the
    // string would run on into the x's.
    std::memset(buf, 'x', sizeof buf);
    dos::itoa(c.value, buf, 10);
    conv(c.value, buf);
    EXPECT_STREQ(buf, c.three) << c.value;
    std::memset(buf, 'x', sizeof buf);
    dos::itoa(c.value, buf, 10);
    convv(c.value, buf);
    EXPECT_STREQ(buf, c.two) << c.value;
  }
}

// The left-edge field of the Mandelbrot screen, the step field and an unsigned
// three-digit field.
constexpr field kEdge{{35, 418, 79, 434}, {36, 427}, {43, 427}, 3};
// A minus x of -1 marks a field without a sign place of its own. A negative value there is drawn
// as one string from the digits position, as the "-32768" case below shows.
constexpr field kStep{{280, 418, 300, 434}, {-1, 0}, {282, 427}, 2};
constexpr field kNumber{{420, 418, 470, 434}, {-1, 0}, {424, 427}, 3};
constexpr field kTwin{{200, 440, 250, 456}, {-1, 0}, {205, 448}, 3};

// The text settings and colour 13 are set once here, so the reference texts that expected() draws
// and the ones the controls draw come out in the same pixels.
class SpinField : public GraphicsScreen {
 protected:
  void SetUp() override {
    GraphicsScreen::SetUp();
    initmouse();
    showcursor();
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    setcolor(13);
  }

  // The pixels of a box, row by row.
  static std::vector<unsigned> pixels(const rect& r) {
    std::vector<unsigned> out;
    for (int y = r.yt; y <= r.yb; ++y)
      for (int x = r.xl; x <= r.xr; ++x) out.push_back(getpixel(x, y));
    return out;
  }

  // The box as it should look: black, with the texts drawn over it.
  static std::vector<unsigned> expected(const field& f, const char* minus, const char* digits) {
    // The reference is drawn into the field's own box on the live screen and then copied out. Call
    // this before soil() and before the control under test, or it wipes what they drew.
    setfillstyle(SOLID_FILL, 0);
    bar(f.box.xl, f.box.yt, f.box.xr, f.box.yb);
    if (minus) outtextxy(f.minus.x, f.minus.y, minus);
    outtextxy(f.digits.x, f.digits.y, digits);
    std::vector<unsigned> out = pixels(f.box);
    return out;
  }

  // Fills the box with colour 5, so that a box left uncleared shows.
  static void soil(const field& f) {
    setfillstyle(SOLID_FILL, 5);
    bar(f.box.xl, f.box.yt, f.box.xr, f.box.yb);
  }
};

// The bounds lie in the step functions, not in the field: plusone and minusone wrap round at the
// 16-bit ends, while numberup stops at 999, filedown at 2 and spanup goes from 32767 to 0. The
// step field stays within two digits: 64 doubled would be 128 and becomes 99, 99 halved gives 49,
// and 1 halved stays 1.
TEST_F(SpinField, StepsBoundsAndDrawsTheValue) {
  struct press {
    const field* f;
    int16_t start;
    stepfn change;
    int16_t result;
    const char* minus;
    const char* digits;
  };
  const press cases[] = {
      {&kEdge, 0, minusone, -1, "-", "001"},
      {&kEdge, -1, plusone, 0, nullptr, "000"},
      {&kEdge, -199, minusone, -200, "-", "200"},
      {&kEdge, 32767, plusone, -32768, "-", "32768"},
      {&kEdge, -32768, minusone, 32767, nullptr, "32767"},
      {&kNumber, 32767, spanup, 0, nullptr, "000"},
      {&kNumber, 1, spandown, 0, nullptr, "000"},
      {&kNumber, 3, filedown, 2, nullptr, "002"},
      {&kNumber, 2, filedown, 2, nullptr, "002"},
      {&kNumber, 0, numberdown, 0, nullptr, "000"},
      {&kNumber, 998, numberup, 999, nullptr, "999"},
      {&kNumber, 999, numberup, 999, nullptr, "999"},
      {&kNumber, 999, plusone, 1000, nullptr, "1000"},
      {&kNumber, 32767, plusone, -32768, nullptr, "-32768"},
      {&kStep, 1, stepdouble, 2, nullptr, "02"},
      {&kStep, 64, stepdouble, 99, nullptr, "99"},
      {&kStep, 99, stephalve, 49, nullptr, "49"},
      {&kStep, 3, stephalve, 1, nullptr, "01"},
      {&kStep, 1, stephalve, 1, nullptr, "01"},
  };
  for (const press& c : cases) {
    const std::vector<unsigned> want = expected(*c.f, c.minus, c.digits);
    soil(*c.f);
    int16_t value = c.start;
    char buf[10];
    // The fake host adds up all sleeping, so only the difference across the call is the 150 ms of
    // this press.
    const uint64_t slept = h.slept_ms;
    spin(*c.f, &value, c.change, buf);
    EXPECT_EQ(value, c.result) << c.start;
    EXPECT_EQ(h.slept_ms - slept, 150u);
    EXPECT_EQ(pixels(c.f->box), want) << c.start << " -> " << c.result;
    // A counter of 0 is a visible cursor, the state SetUp left; a hide inside spin without its
    // show would leave it below zero.
    EXPECT_EQ(int33::state().show_counter, 0) << "cursor shown again";
  }
}

// The twin starts at 17, so its 301 can only be a copy of the new span; stepping it by itself
// would have given 18. Both references are taken before either box is soiled.
TEST_F(SpinField, TwinTakesTheValueAndIsRedrawn) {
  const std::vector<unsigned> want_twin = expected(kTwin, nullptr, "301");
  const std::vector<unsigned> want = expected(kNumber, nullptr, "301");
  soil(kNumber);
  soil(kTwin);
  int16_t span = 300, other = 17;
  char buf[10];
  spin(kNumber, &span, spanup, buf, false, &kTwin, &other);
  EXPECT_EQ(span, 301);
  EXPECT_EQ(other, 301);
  EXPECT_EQ(pixels(kNumber.box), want);
  EXPECT_EQ(pixels(kTwin.box), want_twin);
}

// Unlike spin, drawfield does not clear the box first. For -5 the buffer ends up with the padded
// digits alone, as the sign is drawn apart from them.
TEST_F(SpinField, DrawFieldLeavesTheBoxAlone) {
  soil(kEdge);
  char buf[10];
  drawfield(kEdge, -5, buf);
  EXPECT_STREQ(buf, "005");
  const std::vector<unsigned> got = pixels(kEdge.box);
  EXPECT_NE(std::find(got.begin(), got.end(), 5u), got.end()) << "background kept";
  EXPECT_NE(std::find(got.begin(), got.end(), 13u), got.end()) << "digits drawn";
}

}  // namespace
