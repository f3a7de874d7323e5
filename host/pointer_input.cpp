#include "host/pointer_input.h"

#include <algorithm>

namespace host {

void PointerInput::set_focus(bool focused) {
  focused_ = focused;
  if (focused) return;
  pointer_.buttons = 0;
  release_due_us_[0] = release_due_us_[1] = kNone;
}

void PointerInput::motion(int x, int y) {
  if (!focused_ || (x == pointer_.x && y == pointer_.y)) return;
  pointer_.x = x;
  pointer_.y = y;
  ++pointer_.moves;
}

void PointerInput::press(MouseButton b, uint64_t now_us) {
  if (!focused_) return;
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

void PointerInput::release(MouseButton b, uint64_t now_us) {
  if (!focused_) return;
  const int i = int(b);
  if (!(pointer_.buttons & (1u << i))) return;
  const uint64_t due = pressed_at_us_[i] + kShortestClickUs;
  release_due_us_[i] = due;
  tick(now_us);
}

void PointerInput::tick(uint64_t now_us) {
  for (int i = 0; i < 2; ++i) {
    if (release_due_us_[i] == kNone || now_us < release_due_us_[i]) continue;
    release_due_us_[i] = kNone;
    pointer_.buttons &= uint16_t(~(1u << i));
  }
}

uint64_t PointerInput::next_release_us() const {
  return std::min(release_due_us_[0], release_due_us_[1]);
}

bool PointerInput::warp(int x, int y, bool pointer_over_window) {
  pointer_.x = x;
  pointer_.y = y;
  return focused_ && pointer_over_window;
}

}  // namespace host
