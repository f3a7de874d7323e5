// The rules by which a windowed host turns the user's mouse into the Pointer the program
// polls. Pure bookkeeping on a microsecond clock the caller passes in: no window system
// here, so every rule is tested with timed cases, and any windowed host (SDL, a browser)
// shares it.
//
// - The program reads the buttons as a level when it polls. A click shorter than
//   kShortestClickUs (a touchpad tap, a synthetic click) would be over before a poll could
//   see it, so its release is held back until the button has been down that long.
// - Losing the focus releases both buttons: their releases would go to another window.
// - Motion onto the pixel the pointer is already on is no move. This is also what keeps
//   the motion a warp causes (it lands on the centre of the warped-to pixel) from counting.
// - Input is taken only while the window has the focus, and the real pointer is warped
//   only then, and only while it is over the window: never the user's pointer in another
//   program.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace host {

enum class MouseButton { left = 0, right = 1 };

class PointerInput {
 public:
  static constexpr uint64_t kShortestClickUs = 40'000;
  static constexpr uint64_t kNone = ~uint64_t(0);

  const Pointer& pointer() const { return pointer_; }
  bool focused() const { return focused_; }

  void set_focus(bool focused);
  // The user's pointer is over screen pixel (x, y).
  void motion(int x, int y);
  void press(MouseButton b, uint64_t now_us);
  void release(MouseButton b, uint64_t now_us);
  // Lets held-back releases that are due by now_us take effect.
  void tick(uint64_t now_us);
  // When the earliest held-back release is due; kNone when there is none.
  uint64_t next_release_us() const;

  // The program moves the cursor: the pointer follows without a move being counted.
  // Gives whether the host should move the real pointer too (see above).
  bool warp(int x, int y, bool pointer_over_window);

 private:
  Pointer pointer_;
  bool focused_ = true;
  uint64_t pressed_at_us_[2] = {0, 0};
  uint64_t release_due_us_[2] = {kNone, kNone};
};

}  // namespace host
