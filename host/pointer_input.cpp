#include "host/pointer_input.h"

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {

// A finger that may still become a two-finger tap decides for the left button once it has
// moved this far (in screen pixels) from where it landed: a drag.
constexpr int kFingerDragPixels = 4;

}  // namespace

void PointerInput::set_focus(bool focused) {
  focused_ = focused;
  if (focused) return;
  pointer_.buttons = 0;
  release_due_us_[0] = release_due_us_[1] = kNone;
  queue_.clear();
  unread_ = false;
  left_is_right_ = false;
  fingers_ = 0;
  undecided_ = false;
  second_holds_left_ = false;
  pair_ = false;
  gesture_ = false;
}

void PointerInput::motion(int x, int y) {
  if (focused_) take({Input::motion, MouseButton::left, x, y}, 0);
}

void PointerInput::press(MouseButton b, uint64_t now_us) {
  if (!focused_) return;
  if (b == MouseButton::left && right_armed_) {
    right_armed_ = false;
    left_is_right_ = true;
    b = MouseButton::right;
  }
  take({Input::press, b, 0, 0}, now_us);
}

void PointerInput::release(MouseButton b, uint64_t now_us) {
  if (!focused_) return;
  if (b == MouseButton::left && left_is_right_) {
    left_is_right_ = false;
    b = MouseButton::right;
  }
  take({Input::release, b, 0, 0}, now_us);
}

// An input goes at once unless it has to wait: behind others, or a button change behind a
// move the program has not seen yet.
void PointerInput::take(const Input& in, uint64_t now_us) {
  if (queue_.empty() && (in.kind == Input::motion || !unread_)) {
    apply(in, now_us);
    return;
  }
  if (in.kind == Input::motion && !queue_.empty() && queue_.back().kind == Input::motion) {
    queue_.back() = in;  // only the last of several moves in a row matters
    return;
  }
  queue_.push_back(in);
}

void PointerInput::apply(const Input& in, uint64_t now_us) {
  switch (in.kind) {
    case Input::motion:
      apply_motion(in.x, in.y);
      break;
    case Input::press:
      apply_press(in.b, now_us);
      break;
    case Input::release:
      apply_release(in.b, now_us);
      break;
  }
}

void PointerInput::apply_motion(int x, int y) {
  if (x == pointer_.x && y == pointer_.y) return;
  pointer_.x = x;
  pointer_.y = y;
  ++pointer_.moves;
  unread_ = true;
}

void PointerInput::apply_press(MouseButton b, uint64_t now_us) {
  const int i = int(b);
  const uint16_t bit = uint16_t(1u << i);
  release_due_us_[i] = kNone;
  if (pointer_.buttons & bit) return;  // a held-back release taken back: the same press
  pressed_at_us_[i] = now_us;
  pointer_.buttons |= bit;
  ++pointer_.presses[i];
  pointer_.press_x[i] = pointer_.x;
  pointer_.press_y[i] = pointer_.y;
}

void PointerInput::apply_release(MouseButton b, uint64_t now_us) {
  const int i = int(b);
  if (!(pointer_.buttons & (1u << i))) return;
  release_due_us_[i] = pressed_at_us_[i] + kShortestClickUs;
  tick(now_us);
}

// This poll reads the position as it is after the moves applied here: a button change
// that waits behind one of them goes at a later poll.
void PointerInput::polled(uint64_t now_us) {
  bool moved = unread_;
  while (!queue_.empty()) {
    const Input in = queue_.front();
    if (in.kind == Input::motion) {
      apply_motion(in.x, in.y);
      moved = moved || unread_;
    } else if (moved) {
      break;
    } else {
      apply(in, now_us);
    }
    queue_.pop_front();
  }
  unread_ = false;
}

void PointerInput::touch_start(int id, int x, int y, uint64_t now_us) {
  if (!focused_) return;
  if (++fingers_ == 1) {
    gesture_ = false;
    pair_ = false;
    first_id_ = id;
    second_holds_left_ = false;
    motion(x, y);
    if (right_armed_) {
      right_armed_ = false;
      first_button_ = MouseButton::right;
      take({Input::press, MouseButton::right, 0, 0}, now_us);
      return;
    }
    first_button_ = MouseButton::left;
    undecided_ = true;
    landed_us_ = now_us;
    landed_x_ = x;
    landed_y_ = y;
    return;
  }
  if (gesture_) return;
  if (undecided_) {  // a pair: the right button at the first finger once lifted
    undecided_ = false;
    pair_ = true;
    return;
  }
  if (first_button_ == MouseButton::right && !second_holds_left_) {
    second_holds_left_ = true;
    second_id_ = id;
    motion(x, y);
    take({Input::press, MouseButton::left, 0, 0}, now_us);
  }
}

void PointerInput::touch_move(int id, int x, int y, uint64_t now_us) {
  if (!focused_ || fingers_ == 0 || pair_ || gesture_ ||
      id != (second_holds_left_ ? second_id_ : first_id_))
    return;
  if (undecided_) {
    if (std::abs(x - landed_x_) < kFingerDragPixels && std::abs(y - landed_y_) < kFingerDragPixels)
      return;
    finger_press(now_us);
  }
  motion(x, y);
}

void PointerInput::touch_end(int id, uint64_t now_us) {
  if (!focused_ || fingers_ == 0) return;
  --fingers_;
  if (gesture_) {
    gesture_ = fingers_ > 0;
    return;
  }
  if (undecided_) finger_press(now_us);  // a tap: its press, then its release below
  if (pair_) {  // a two-finger tap: pressed as the first finger lifts, released with the last
    pair_ = false;
    first_button_ = MouseButton::right;
    take({Input::press, MouseButton::right, 0, 0}, now_us);
  }
  if (second_holds_left_ && (id == second_id_ || fingers_ == 0)) {
    second_holds_left_ = false;
    take({Input::release, MouseButton::left, 0, 0}, now_us);
  }
  if (fingers_ == 0) take({Input::release, first_button_, 0, 0}, now_us);
}

void PointerInput::touch_gesture(uint64_t now_us) {
  if (!focused_ || fingers_ == 0 || gesture_) return;
  // The buttons the fingers hold: the first finger's once decided, and one beside it.
  if (!undecided_ && !pair_) take({Input::release, first_button_, 0, 0}, now_us);
  if (second_holds_left_) take({Input::release, MouseButton::left, 0, 0}, now_us);
  undecided_ = false;
  pair_ = false;
  second_holds_left_ = false;
  gesture_ = true;
}

void PointerInput::finger_press(uint64_t now_us) {
  undecided_ = false;
  take({Input::press, MouseButton::left, 0, 0}, now_us);
}

void PointerInput::tick(uint64_t now_us) {
  for (int i = 0; i < 2; ++i) {
    if (release_due_us_[i] == kNone || now_us < release_due_us_[i]) continue;
    release_due_us_[i] = kNone;
    pointer_.buttons &= uint16_t(~(1u << i));
  }
  if (undecided_ && now_us >= landed_us_ + kTwoFingerTapUs) finger_press(now_us);
}

uint64_t PointerInput::next_release_us() const {
  if (!queue_.empty()) return 0;
  uint64_t due = std::min(release_due_us_[0], release_due_us_[1]);
  if (undecided_) due = std::min(due, landed_us_ + kTwoFingerTapUs);
  return due;
}

bool PointerInput::warp(int x, int y, bool pointer_over_window) {
  pointer_.x = x;
  pointer_.y = y;
  return focused_ && pointer_over_window;
}

}  // namespace host
