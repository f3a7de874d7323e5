#include "host/pointer_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::MouseButton;
using host::PointerInput;

// One input at a time in milliseconds, then what the program would read.
struct Step {
  enum What { press, release, motion, focus_lost, focus_gained, tick, warp } what;
  int t_ms = 0;
  MouseButton b = MouseButton::left;
  int x = 0, y = 0;
};

struct Expect {
  uint16_t buttons;
  uint32_t left_presses;
  uint32_t moves;
  int x, y;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  Expect after;
};

Step at(int t_ms, Step::What what, MouseButton b = MouseButton::left) { return {what, t_ms, b}; }
Step move(int t_ms, int x, int y, Step::What what = Step::motion) {
  return {what, t_ms, MouseButton::left, x, y};
}

TEST(PointerInput, TimedCases) {
  const MouseButton R = MouseButton::right;
  const std::vector<Case> cases = {
      {"a tap is held until 40 ms after its press",
       {at(0, Step::press), at(10, Step::release), at(39, Step::tick)},
       {1, 1, 0, 0, 0}},
      {"... and released then",
       {at(0, Step::press), at(10, Step::release), at(40, Step::tick)},
       {0, 1, 0, 0, 0}},
      {"a long click is released at once",
       {at(0, Step::press), at(40, Step::release)},
       {0, 1, 0, 0, 0}},
      {"a press during the hold-back is the same press, held on",
       {at(0, Step::press), at(10, Step::release), at(20, Step::press), at(100, Step::tick)},
       {1, 1, 0, 0, 0}},
      {"the right button has its own hold-back",
       {at(0, Step::press), at(30, Step::press, R), at(35, Step::release, R),
        at(50, Step::release)},
       {2, 1, 0, 0, 0}},
      {"a second press after a release is a new press",
       {at(0, Step::press), at(50, Step::release), at(60, Step::press)},
       {1, 2, 0, 0, 0}},
      {"losing the focus releases both buttons, held-back ones too",
       {at(0, Step::press), at(0, Step::press, R), at(10, Step::release), at(20, Step::focus_lost),
        at(30, Step::focus_gained), at(100, Step::tick)},
       {0, 1, 0, 0, 0}},
      {"without the focus nothing is taken",
       {at(0, Step::focus_lost), at(1, Step::press), move(2, 5, 5), at(3, Step::focus_gained)},
       {0, 0, 0, 0, 0}},
      {"motion counts only onto another pixel",
       {move(0, 5, 5), move(1, 5, 5), move(2, 6, 5), move(3, 6, 5)},
       {0, 0, 2, 6, 5}},
      {"a warp moves the pointer without a move, and motion onto it is none",
       {move(0, 5, 5), move(1, 300, 200, Step::warp), move(2, 300, 200)},
       {0, 0, 1, 300, 200}},
      {"a press is at the pointer", {move(0, 7, 9), at(1, Step::press)}, {1, 1, 1, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointerInput in;
    for (const Step& s : c.steps) {
      const uint64_t us = uint64_t(s.t_ms) * 1000;
      switch (s.what) {
        case Step::press:
          in.press(s.b, us);
          break;
        case Step::release:
          in.release(s.b, us);
          break;
        case Step::motion:
          in.motion(s.x, s.y);
          break;
        case Step::focus_lost:
          in.set_focus(false);
          break;
        case Step::focus_gained:
          in.set_focus(true);
          break;
        case Step::tick:
          in.tick(us);
          break;
        case Step::warp:
          in.warp(s.x, s.y, true);
          break;
          in.warp(s.x, s.y, false);
          break;
      }
    }
    const host::Pointer& p = in.pointer();
    EXPECT_EQ(p.buttons, c.after.buttons);
    EXPECT_EQ(p.presses[0], c.after.left_presses);
    EXPECT_EQ(p.moves, c.after.moves);
    EXPECT_EQ(p.x, c.after.x);
    EXPECT_EQ(p.y, c.after.y);
    if (c.after.left_presses > 0) {
      EXPECT_EQ(p.press_x[0], c.after.x);
      EXPECT_EQ(p.press_y[0], c.after.y);
    }
  }
}

TEST(PointerInput, TheNextDueReleaseIsTheEarliest) {
  PointerInput in;
  EXPECT_EQ(in.next_release_us(), PointerInput::kNone);
  in.press(MouseButton::right, 0);
  in.press(MouseButton::left, 5'000);
  in.release(MouseButton::left, 6'000);
  EXPECT_EQ(in.next_release_us(), 45'000u);
  in.release(MouseButton::right, 7'000);
  EXPECT_EQ(in.next_release_us(), 40'000u);
  in.tick(45'000);
  EXPECT_EQ(in.next_release_us(), PointerInput::kNone);
}

// The real pointer is moved only over the focused window; the program's pointer always.
TEST(PointerInput, WarpsTheRealPointerOnlyWhenFocusedAndOverTheWindow) {
  PointerInput in;
  EXPECT_TRUE(in.warp(1, 2, true));
  EXPECT_FALSE(in.warp(3, 4, false));
  in.set_focus(false);
  EXPECT_FALSE(in.warp(5, 6, true));
  EXPECT_EQ(in.pointer().x, 5);
  EXPECT_EQ(in.pointer().y, 6);
  EXPECT_EQ(in.pointer().moves, 0u);
}

}  // namespace
