// The mouse module against the emulated INT 33h driver and a fake host pointer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "devices/mouse.h"
#include "platform/dos.h"
#include "platform/int33.h"
#include "tests/support/fake_host.h"

namespace {

// The boot comes before initmouse, which needs the emulated driver to answer it.
class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::boot(h);
    initmouse();
  }
  const int33::State& driver() const { return int33::state(); }
  testsupport::fake_host h;
};

// A plain TEST, because the Mouse fixture calls initmouse in SetUp, and without a driver that ends
// the process. The driver is taken away before the boot, and the exit is awaited in the death
// test's child process.
TEST(MouseNoDriver, InitmouseStopsWithCode2AndTheMessage) {
  testsupport::fake_host h;
  h.installed = false;
  platform::boot(h);
  // The message goes to standard output; send it where the death test can read it.
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        dup2(2, 1);
        initmouse();
      },
      ::testing::ExitedWithCode(2), "^ERROR: Mouse driver not installed\\.\n$");
}

// A shape is 32 words: the first 16 are the screen mask and the last 16 the cursor mask, so each
// comparison covers 32 bytes. A show counter below zero means hidden, so a screen that wants the
// cursor must call showcursor itself.
TEST_F(Mouse, InitmouseLeavesHiddenArrowSpeedSixAndRecordsTheWholeScreen) {
  int16_t x1, y1, x2, y2;
  getarea(&x1, &y1, &x2, &y2);
  EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 0, 639, 479}));
  EXPECT_LT(driver().show_counter, 0);
  EXPECT_EQ(0, std::memcmp(driver().screen_mask, cursorshapes[0], 32));
  EXPECT_EQ(0, std::memcmp(driver().cursor_mask, cursorshapes[0] + 16, 32));
  EXPECT_EQ(driver().mickey_x, 6);
  EXPECT_EQ(driver().mickey_y, 6);
}

// The driver counts hides, so two hides would need two shows. The module passes on a call only
// when visibility changes, which lets callers repeat either one: after two hides here, a single
// show brings the counter back to 0.
TEST_F(Mouse, ShowAndHideReachTheDriverOnlyWhenTheyChangeVisibility) {
  showcursor();
  showcursor();
  EXPECT_EQ(driver().show_counter, 0);
  hidecursor();
  EXPECT_LT(driver().show_counter, 0);

  // The host counts driver calls in services; an unchanged count proves that the second hide
  // stayed inside the module.
  const uint64_t calls = h.services;
  hidecursor();
  EXPECT_EQ(h.services, calls) << "hide on a hidden cursor called the driver";
  showcursor();
  EXPECT_EQ(driver().show_counter, 0) << "an extra hide reached the driver's counter";
}

// Each pair of corners is sorted per axis, so even 620,1 with 1,433 gives the box 1,1 to 620,433,
// both in what getarea returns and in the driver's own limits.
TEST_F(Mouse, SetareaTakesCornersInAnyOrder) {
  const int16_t corners[][4] = {{620, 433, 1, 1}, {1, 1, 620, 433}, {620, 1, 1, 433}};
  for (const auto& c : corners) {
    setarea(c[0], c[1], c[2], c[3]);
    int16_t x1, y1, x2, y2;
    getarea(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{1, 1, 620, 433}));
    EXPECT_EQ((std::vector<int>{driver().min_x, driver().min_y, driver().max_x, driver().max_y}),
              (std::vector<int>{1, 1, 620, 433}));
  }
  // The cursor is then confined to the box, bounds included.
  setmousepos(700, 0);
  // The asked position 700,0 is outside on both axes and is pulled to the nearest point of the
  // box, 620,1.
  EXPECT_EQ(getmousex(), 620);
  EXPECT_EQ(getmousey(), 1);
}

// The position is that of the press, not of the pointer now: the move to 300,10 does not alter
// 100,200. Reading a press uses it up, so callers that need it twice must keep it; each button has
// its own record.
TEST_F(Mouse, LastPressGives32767WhenThereWasNone) {
  int16_t x = 0, y = 0;
  getlastleft(&x, &y);
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, 32767);

  h.move(100, 200);
  h.press(0);
  h.release(0);
  h.move(300, 10);
  getlastleft(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  getlastright(&x, &y);
  EXPECT_EQ(x, 32767) << "a left press was counted for the right button";
  getlastleft(&x, &y);
  EXPECT_EQ(x, 32767) << "the same press was reported twice";
}

// Bit 0 is the left button and bit 1 the right. The right test gives 1 for a status of 2, not the
// masked bit, while getbuttonstatus passes the status on unchanged.
TEST_F(Mouse, ButtonTestsAnswerZeroOrOne) {
  struct Case {
    uint16_t buttons;
    int16_t left, right;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}, Case{3, 1, 1}}) {
    h.p.buttons = c.buttons;
    EXPECT_EQ(testleftpressed(), c.left) << "buttons " << c.buttons;
    EXPECT_EQ(testrightpressed(), c.right) << "buttons " << c.buttons;
    EXPECT_EQ(getbuttonstatus(), int16_t(c.buttons));
  }
}

// Since x and y come from two driver calls, a pointer moving between them gives a mixed pair: here
// 10 from the old place and 40 from the new one. Use getmousestatus where the two must belong
// together.
TEST_F(Mouse, EveryQueryIsAStatusReadOfItsOwn) {
  h.move(10, 20);
  const uint64_t before = h.services;
  EXPECT_EQ(getmousex(), 10);
  h.move(30, 40);
  EXPECT_EQ(getmousey(), 40) << "y came from an earlier read";
  EXPECT_EQ(h.services, before + 2);
}

// Each setter changes one axis and keeps the other at its current value, so calling both in turn
// ends at 500,400 from any of these starts.
TEST_F(Mouse, SetmousexThenSetmouseyPlacesTheCursor) {
  for (const auto& start : {std::pair{0, 0}, std::pair{639, 479}, std::pair{320, 240}}) {
    h.move(start.first, start.second);
    setmousex(500);
    EXPECT_EQ(getmousey(), start.second) << "setmousex moved y";
    setmousey(400);
    EXPECT_EQ(driver().x, 500);
    EXPECT_EQ(driver().y, 400);
    EXPECT_EQ(h.p.x, 500) << "the host pointer did not follow";
    EXPECT_EQ(h.p.y, 400);
  }
}

// Slot 15 of the shape table is overwritten by each call, so only the last shape defined this way
// can be selected again by number.
TEST_F(Mouse, DefineshapeSelectsTheCallersShapeAsShape15) {
  uint16_t shape[32];
  // All 32 words differ, even where the product is cut to 16 bits, so swapped masks or shifted
  // rows cannot pass.
  for (int i = 0; i < 32; ++i) shape[i] = uint16_t(0x1234 * (i + 1));
  defineshape(shape, 3, 11);
  EXPECT_EQ(0, std::memcmp(cursorshapes[15], shape, sizeof shape));
  EXPECT_EQ(cursorhotspot[15][0], 3);
  EXPECT_EQ(cursorhotspot[15][1], 11);
  EXPECT_EQ(0, std::memcmp(driver().screen_mask, shape, 32));
  EXPECT_EQ(0, std::memcmp(driver().cursor_mask, shape + 16, 32));
  EXPECT_EQ(driver().hot_x, 3);
  EXPECT_EQ(driver().hot_y, 11);
}

// The three shapes the program selects, as the driver receives them.
TEST_F(Mouse, SelectedShapesHaveTheirExactMasks) {
  struct Shape {
    int16_t number;
    uint16_t screen[16], cursor[16];
  };
  const Shape shapes[] = {
      {0,
       {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
        0x10FF, 0x30FF, 0x787F, 0xF87F, 0xFCFF},
       {0xC000, 0xA000, 0x9000, 0x8800, 0x8400, 0x8200, 0x8100, 0x8080, 0x8040, 0x83E0, 0x9200,
        0xA900, 0xC900, 0x8480, 0x0480, 0x0300}},
      {1,
       {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
        0x10FF, 0x30FF, 0x787F, 0xF87F, 0xFCFF},
       {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00,
        0x4600, 0x0600, 0x0300, 0x0300, 0x0000}},
      {9,
       {0x0FFF, 0x07FF, 0x03F1, 0x81E0, 0xC0C0, 0xE001, 0xF001, 0xE001, 0xC000, 0x8000, 0x0000,
        0x0001, 0x8001, 0xC001, 0xE000, 0xF001},
       {0x1000, 0x6800, 0xB40E, 0x5A11, 0x2D2D, 0x16DA, 0x0B5A, 0x199A, 0x26D9, 0x5B7D, 0xADBD,
        0xB67A, 0x59FA, 0x27F2, 0x11F9, 0x0E7E}},
  };
  for (const Shape& s : shapes) {
    // The shapes are selected one after another on the same driver, so each call must replace both
    // masks. Shapes 0 and 1 share their screen mask and differ only in the cursor mask.
    setcursor(s.number);
    for (int row = 0; row < 16; ++row) {
      EXPECT_EQ(driver().screen_mask[row], s.screen[row]) << "shape " << s.number << " row " << row;
      EXPECT_EQ(driver().cursor_mask[row], s.cursor[row]) << "shape " << s.number << " row " << row;
    }
    EXPECT_EQ(driver().hot_x, 0);
    EXPECT_EQ(driver().hot_y, 0);
  }
}

}  // namespace
