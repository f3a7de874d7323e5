// The rules by which a windowed host turns the user's mouse (or fingers) into the Pointer
// the program polls. Pure bookkeeping on a microsecond clock the caller passes in: no
// window system here, so every rule is tested with timed cases, and any windowed host
// (SDL, a browser) shares it.
//
// - The program reads the pointer's position only while the buttons are up, and acts on a
//   press where it last read it. A press that comes together with a move (a click with no
//   motion before it, a tap) is therefore held back until the program has polled once with
//   the new position and the buttons as they were; a release that comes with a move waits
//   likewise, so the program sees the last position with the button still down. Inputs
//   after a held-back one wait behind it, in order.
// - The program reads the buttons as a level when it polls. A click shorter than
//   kShortestClickUs (a touchpad tap, a synthetic click) would be over before a poll could
//   see it, so its release is held back until the button has been down that long.
// - Losing the focus releases both buttons: their releases would go to another window.
// - Motion onto the pixel the pointer is already on is no move. This is also what keeps
//   the motion a warp causes (it lands on the centre of the warped-to pixel) from counting.
// - Input is taken only while the window has the focus, and the real pointer is warped
//   only then, and only while it is over the window: never the user's pointer in another
//   program.
// - Fingers: one finger is the left button at the finger, held for as long as the finger
//   stays down. A second finger that lands within kTwoFingerTapUs of the first makes them
//   a pair, so the left press of a finger waits that long unless the finger moves or lifts
//   first. A pair presses nothing while it is down (it may be the page's pinch or pan of
//   its view); lifted, it is the right button at the first finger (a two-finger tap). A
//   finger that lands while the first one holds the right button is the left button at it
//   (a click with the right button held).
// - A gesture of the page (touch_gesture: the fingers down pinch or pan the view) presses
//   nothing, lets go of any button the fingers hold, and ends when the last finger lifts.
// - The right button, armed (a button of the page), makes the next press of the left
//   button or the next finger a press of the right button.
#pragma once

#include <cstdint>
#include <deque>

#include "host/host.h"

namespace host {

enum class MouseButton { left = 0, right = 1 };

class PointerInput {
 public:
  static constexpr uint64_t kShortestClickUs = 40'000;
  static constexpr uint64_t kTwoFingerTapUs = 60'000;
  static constexpr uint64_t kNone = ~uint64_t(0);

  const Pointer& pointer() const { return pointer_; }
  bool focused() const { return focused_; }

  void set_focus(bool focused);
  // The user's pointer is over screen pixel (x, y).
  void motion(int x, int y);
  void press(MouseButton b, uint64_t now_us);
  void release(MouseButton b, uint64_t now_us);

  // Fingers, told apart by the browser's identifiers, at screen pixels.
  void touch_start(int id, int x, int y, uint64_t now_us);
  void touch_move(int id, int x, int y, uint64_t now_us);
  void touch_end(int id, uint64_t now_us);
  // The fingers down are the page's gesture from now on, not buttons.
  void touch_gesture(uint64_t now_us);

  void arm_right(bool armed) { right_armed_ = armed; }
  bool right_armed() const { return right_armed_; }

  // Whether polled() has anything to do: the host calls it on every poll of the program.
  bool waiting() const { return unread_ || !queue_.empty(); }
  // The program is about to read the pointer: held-back inputs that may go now take
  // effect.
  void polled(uint64_t now_us);
  // Lets held-back releases (and a finger's press) that are due by now_us take effect.
  void tick(uint64_t now_us);
  // When the earliest held-back button change is due: at once (0) when inputs wait for a
  // poll, kNone when there is none.
  uint64_t next_release_us() const;

  // The program moves the cursor: the pointer follows without a move being counted.
  // Gives whether the host should move the real pointer too (see above).
  bool warp(int x, int y, bool pointer_over_window);

 private:
  struct Input {
    enum Kind { motion, press, release } kind;
    MouseButton b;
    int x, y;
  };
  void take(const Input& in, uint64_t now_us);
  void apply(const Input& in, uint64_t now_us);
  void apply_motion(int x, int y);
  void apply_press(MouseButton b, uint64_t now_us);
  void apply_release(MouseButton b, uint64_t now_us);
  void finger_press(uint64_t now_us);

  Pointer pointer_;
  bool focused_ = true;
  uint64_t pressed_at_us_[2] = {0, 0};
  uint64_t release_due_us_[2] = {kNone, kNone};
  // The position changed and the program has not polled since.
  bool unread_ = false;
  std::deque<Input> queue_;

  bool right_armed_ = false;
  bool left_is_right_ = false;  // the left mouse button was armed into the right one

  // Fingers: how many are down, the first one and the button it holds (undecided while it
  // may still become a two-finger tap), and a finger that holds the left button beside it.
  int fingers_ = 0;
  int first_id_ = 0;
  bool undecided_ = false;
  uint64_t landed_us_ = 0;
  int landed_x_ = 0, landed_y_ = 0;
  MouseButton first_button_ = MouseButton::left;
  bool second_holds_left_ = false;
  int second_id_ = 0;
  bool pair_ = false;     // two fingers down, neither button pressed yet
  bool gesture_ = false;  // the fingers down are the page's gesture
};

}  // namespace host
