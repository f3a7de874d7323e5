/*
 * Feeds scripted mouse, touch, focus and poll events to a PointerInput and compares the pointer a
 * program would then read. Each case in the table is a list of steps played in order into a fresh
 * object, after which buttons, counts and positions are checked. Time enters only through the
 * stamps passed with the calls, so no clock is needed. Two further tests cover the next due
 * release and the answer warp gives about the real pointer.
 */
#include "host/pointer_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::MouseButton;
using host::PointerInput;

// One input at a time in milliseconds, then what the program would read.
struct Step {
  enum What {
    press,
    release,
    motion,
    focus_lost,
    focus_gained,
    tick,
    warp,
    // One look by the program. A press or release that comes with an unread move needs two: the
    // first reads the position, the second takes the button change there.
    poll,
    // Makes the next left press, or the next finger, count as the right button, and is used up by
    // that one press.
    arm,
    finger_down,
    finger_move,
    finger_up,
    // Hands the fingers that are down over to the page: a left button held by the first is
    // released, and their later moves and lifts neither move the pointer nor press.
    gesture
  } what;
  int t_ms = 0;
  MouseButton b = MouseButton::left;
  int x = 0, y = 0;
  int finger = 0;
};

// What the program reads at the end. The left press is where the pointer ends unless
// press_x says otherwise; so is the right one when there is no left one.
struct Expect {
  // Bit 0 is the left button and bit 1 the right, so 3 means both are down.
  uint16_t buttons;
  uint32_t left_presses;
  // Counts position changes by motion or a finger, not by warps. Motions queued behind a waiting
  // press count once together: (30, 30) and (31, 30) add one.
  uint32_t moves;
  int x, y;
  // Stands after the position so that cases with no right press can leave it out; to give press_x
  // it has to be written too.
  uint32_t right_presses = 0;
  // A negative press_x means the press was at the final position; press_y is used only when
  // press_x is not negative.
  int press_x = -1, press_y = -1;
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
Step poll(int t_ms) { return {Step::poll, t_ms}; }
Step finger(int t_ms, Step::What what, int id, int x = 0, int y = 0) {
  return {what, t_ms, MouseButton::left, x, y, id};
}

TEST(PointerInput, TimedCases) {
  const MouseButton R = MouseButton::right;
  // A name that begins with dots continues the case before it. The hold-back runs from when the
  // press took effect: in the instant click the press goes at the poll at 2 ms, so the button is
  // still down at 41 and up at 42. A finger's small slip is no drag: going from (100, 50) to (103,
  // 50) does nothing, while (120, 60) presses at (100, 50) and then moves, which with the landing
  // makes two moves.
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
       {2, 1, 0, 0, 0, 1}},
      {"a second press after a release is a new press",
       {at(0, Step::press), at(50, Step::release), at(60, Step::press)},
       {1, 2, 0, 0, 0}},
      {"losing the focus releases both buttons, held-back ones too",
       {at(0, Step::press), at(0, Step::press, R), at(10, Step::release), at(20, Step::focus_lost),
        at(30, Step::focus_gained), at(100, Step::tick)},
       {0, 1, 0, 0, 0, 1}},
      {"without the focus nothing is taken",
       {at(0, Step::focus_lost), at(1, Step::press), move(2, 5, 5), at(3, Step::focus_gained)},
       {0, 0, 0, 0, 0}},
      {"motion counts only onto another pixel",
       {move(0, 5, 5), move(1, 5, 5), move(2, 6, 5), move(3, 6, 5)},
       {0, 0, 2, 6, 5}},
      {"a warp moves the pointer without a move, and motion onto it is none",
       {move(0, 5, 5), move(1, 300, 200, Step::warp), move(2, 300, 200)},
       {0, 0, 1, 300, 200}},
      {"a press is at the pointer the program has read",
       {move(0, 7, 9), poll(1), at(2, Step::press)},
       {1, 1, 1, 7, 9}},
      // Presses act where they land.
      {"a press that comes with a move waits for a poll",
       {move(0, 7, 9), at(0, Step::press)},
       {0, 0, 1, 7, 9}},
      {"... and for the poll after the one that reads the new position",
       {move(0, 7, 9), at(0, Step::press), poll(1)},
       {0, 0, 1, 7, 9}},
      {"... then it goes, at the new position",
       {move(0, 7, 9), at(0, Step::press), poll(1), poll(2)},
       {1, 1, 1, 7, 9}},
      {"an instant click: press and release at the same poll, the release held back",
       {move(0, 7, 9), at(0, Step::press), at(0, Step::release), poll(1), poll(2),
        at(41, Step::tick)},
       {1, 1, 1, 7, 9}},
      {"... and released 40 ms after the press went",
       {move(0, 7, 9), at(0, Step::press), at(0, Step::release), poll(1), poll(2),
        at(42, Step::tick)},
       {0, 1, 1, 7, 9}},
      {"a release that comes with a move waits: the last position is read held",
       {at(0, Step::press), move(50, 20, 20), at(50, Step::release), poll(51)},
       {1, 1, 1, 20, 20, 0, 0, 0}},
      {"... and goes at the next poll",
       {at(0, Step::press), move(50, 20, 20), at(50, Step::release), poll(51), poll(52)},
       {0, 1, 1, 20, 20, 0, 0, 0}},
      {"moves behind a waiting press wait too: the press is where it landed",
       {move(0, 7, 9), at(0, Step::press), move(1, 30, 30), move(1, 31, 30), poll(2), poll(3)},
       {1, 1, 2, 31, 30, 0, 7, 9}},
      {"losing the focus drops waiting inputs",
       {move(0, 7, 9), at(0, Step::press), at(1, Step::focus_lost), at(2, Step::focus_gained),
        poll(3), poll(4)},
       {0, 0, 1, 7, 9}},
      // The right button, armed.
      {"armed, the next left click is a right click, once",
       {at(0, Step::arm), at(0, Step::press), at(50, Step::release), at(60, Step::press)},
       {1, 1, 0, 0, 0, 1}},
      // Fingers.
      {"a tap is a left click at the finger",
       {finger(0, Step::finger_down, 1, 100, 50), finger(10, Step::finger_up, 1), poll(11),
        poll(12)},
       {1, 1, 1, 100, 50}},
      {"a finger held past the two-finger wait holds the left button",
       {finger(0, Step::finger_down, 1, 100, 50), poll(1), at(59, Step::tick), poll(59)},
       {0, 0, 1, 100, 50}},
      {"... from then on",
       {finger(0, Step::finger_down, 1, 100, 50), poll(1), at(60, Step::tick), poll(61),
        at(500, Step::tick)},
       {1, 1, 1, 100, 50}},
      {"a finger that moves presses where it landed and drags",
       {finger(0, Step::finger_down, 1, 100, 50), poll(1), finger(5, Step::finger_move, 1, 103, 50),
        poll(6), finger(10, Step::finger_move, 1, 120, 60), poll(11)},
       {1, 1, 2, 120, 60, 0, 100, 50}},
      {"a held finger lifted releases",
       {finger(0, Step::finger_down, 1, 100, 50), poll(1), at(60, Step::tick), poll(61),
        finger(200, Step::finger_up, 1), poll(201)},
       {0, 1, 1, 100, 50}},
      {"a two-finger tap is a right click at the first finger",
       {finger(0, Step::finger_down, 1, 100, 50), finger(20, Step::finger_down, 2, 200, 80),
        finger(30, Step::finger_up, 1), finger(30, Step::finger_up, 2), poll(31), poll(32)},
       {2, 0, 1, 100, 50, 1}},
      {"a pair of fingers presses nothing while down, however long",
       {finger(0, Step::finger_down, 1, 100, 50), finger(20, Step::finger_down, 2, 200, 80),
        poll(21), at(500, Step::tick), poll(501)},
       {0, 0, 1, 100, 50}},
      {"... and its first finger's moves do not move the pointer (the page's to take)",
       {finger(0, Step::finger_down, 1, 100, 50), finger(20, Step::finger_down, 2, 200, 80),
        poll(21), finger(40, Step::finger_move, 1, 140, 90), poll(41)},
       {0, 0, 1, 100, 50}},
      {"a pair made the page's gesture presses nothing when lifted",
       {finger(0, Step::finger_down, 1, 100, 50), finger(20, Step::finger_down, 2, 200, 80),
        poll(21), at(40, Step::gesture), finger(300, Step::finger_up, 1),
        finger(310, Step::finger_up, 2), poll(311), at(400, Step::tick), poll(401)},
       {0, 0, 1, 100, 50}},
      {"a gesture lets go of the left button the first finger held",
       {finger(0, Step::finger_down, 1, 100, 50), poll(1), at(60, Step::tick), poll(61),
        finger(100, Step::finger_down, 2, 200, 80), at(120, Step::gesture), poll(121),
        finger(130, Step::finger_move, 1, 150, 70), at(200, Step::tick), poll(201)},
       {0, 1, 1, 100, 50}},
      {"after a gesture a finger is a tap again",
       {finger(0, Step::finger_down, 1, 100, 50), finger(20, Step::finger_down, 2, 200, 80),
        at(40, Step::gesture), finger(300, Step::finger_up, 1), finger(310, Step::finger_up, 2),
        finger(400, Step::finger_down, 1, 30, 40), finger(410, Step::finger_up, 1), poll(411),
        poll(412)},
       {1, 1, 2, 30, 40}},
      {"armed, a finger is the right button at once",
       {at(0, Step::arm), finger(0, Step::finger_down, 1, 250, 210), poll(1), poll(2)},
       {2, 0, 1, 250, 210, 1}},
      {"a finger beside one holding the right button is the left button at it",
       {at(0, Step::arm), finger(0, Step::finger_down, 1, 250, 210), poll(1), poll(2),
        finger(100, Step::finger_down, 2, 260, 220), poll(101), poll(102)},
       {3, 1, 2, 260, 220, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object per case keeps focus, arming, counts and held releases from leaking into the
    // next. It starts focused, since the first cases press without gaining the focus.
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
        case Step::poll:
          // polled is called only while waiting() is true, so the cases test waiting() as well: if
          // it turned false after the first poll, a press behind a move would not go at the
          // second.
          if (in.waiting()) in.polled(us);
          break;
        case Step::arm:
          in.arm_right(true);
          break;
        case Step::finger_down:
          in.touch_start(s.finger, s.x, s.y, us);
          break;
        case Step::finger_move:
          in.touch_move(s.finger, s.x, s.y, us);
          break;
        case Step::finger_up:
          in.touch_end(s.finger, us);
          break;
        case Step::gesture:
          in.touch_gesture(us);
          break;
      }
    }
    // Read after the last step without a further tick, so a release due later is still held here.
    const host::Pointer& p = in.pointer();
    EXPECT_EQ(p.buttons, c.after.buttons);
    EXPECT_EQ(p.presses[0], c.after.left_presses);
    EXPECT_EQ(p.moves, c.after.moves);
    EXPECT_EQ(p.x, c.after.x);
    EXPECT_EQ(p.y, c.after.y);
    EXPECT_EQ(p.presses[1], c.after.right_presses);
    if (c.after.left_presses > 0) {
      EXPECT_EQ(p.press_x[0], c.after.press_x < 0 ? c.after.x : c.after.press_x);
      EXPECT_EQ(p.press_y[0], c.after.press_x < 0 ? c.after.y : c.after.press_y);
    }
    // Expect holds one press position and the left press has first claim on it, so when both were
    // pressed the right one's place is not compared.
    if (c.after.right_presses > 0 && c.after.left_presses == 0) {
      EXPECT_EQ(p.press_x[1], c.after.x);
      EXPECT_EQ(p.press_y[1], c.after.y);
    }
  }
}

TEST(PointerInput, TheNextDueReleaseIsTheEarliest) {
  PointerInput in;
  EXPECT_EQ(in.next_release_us(), PointerInput::kNone);
  in.press(MouseButton::right, 0);
  in.press(MouseButton::left, 5'000);
  in.release(MouseButton::left, 6'000);
  // The right button is still down, so only the left has a release due: pressed at 5,000 µs, it is
  // due at 5,000 + 40,000.
  EXPECT_EQ(in.next_release_us(), 45'000u);
  in.release(MouseButton::right, 7'000);
  // Now the right one is due at 0 + 40,000, earlier than the left although it was let go later.
  EXPECT_EQ(in.next_release_us(), 40'000u);
  in.tick(45'000);
  EXPECT_EQ(in.next_release_us(), PointerInput::kNone);
  // A press waiting for a poll is due at once; a finger's press when the two-finger wait
  // is over.
  in.motion(9, 9);
  in.press(MouseButton::left, 50'000);
  EXPECT_EQ(in.next_release_us(), 0u);
  // The first poll reads (9, 9) and the second lets the press go, at 50,010 µs. The release at
  // 100,000 is more than 40,000 later, so it takes effect at once and leaves nothing due before
  // the finger comes down.
  in.polled(50'000);
  in.polled(50'010);
  in.release(MouseButton::left, 100'000);
  in.touch_start(1, 3, 3, 200'000);
  EXPECT_EQ(in.next_release_us(), 200'000u + PointerInput::kTwoFingerTapUs);
}

// The real pointer is moved only over the focused window; the program's pointer always.
TEST(PointerInput, WarpsTheRealPointerOnlyWhenFocusedAndOverTheWindow) {
  PointerInput in;
  // The answer tells whether the real pointer is to be moved too, which takes both the focus and a
  // place over the window.
  EXPECT_TRUE(in.warp(1, 2, true));
  EXPECT_FALSE(in.warp(3, 4, false));
  in.set_focus(false);
  EXPECT_FALSE(in.warp(5, 6, true));
  EXPECT_EQ(in.pointer().x, 5);
  EXPECT_EQ(in.pointer().y, 6);
  // None of the three warps counts as a move, though the last one set the position even without
  // the focus.
  EXPECT_EQ(in.pointer().moves, 0u);
}

}  // namespace
