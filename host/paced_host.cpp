/*
 * Paces a program on the real clock by comparing activity counters: one reading tells whether it
 * is idle, another whether the screen is out of date. check() advances held input, shows a frame
 * if due, then waits or takes input; sleep_ms() does the same around a delay.
 */
#include "host/paced_host.h"

#include <cstddef>

namespace host {

void PacedHost::check() {
  uint64_t now = now_us();
  input_.tick(now);
  on_check(now);
  if (!source_) return;
  uint64_t activity = source_->activity();
  bool idle = activity == activity_at_check_;
  activity_at_check_ = activity;
  if (present_due(now)) present_if_changed();
  if (idle) {
    // Nothing changed since the last look: wait for input, or until the pending frame or
    // a held-back release is due.
    int wait_ms = pacing_.idle_wait_ms;
    // Shortens the wait to the earliest due time, rounding up so as not to wake early: 2,500 µs
    // ahead gives 3 ms. A time already past gives 1 ms.
    auto until = [&](uint64_t due_us) {
      int ms = due_us <= now ? 1 : int((due_us - now) / 1000) + 1;
      if (wait_ms < 0 || ms < wait_ms) wait_ms = ms;
    };
    if (frame_pending()) until(last_present_us_ + pacing_.present_every_us);
    if (uint64_t due = input_.next_release_us(); due != PointerInput::kNone) until(due);
    wait_for_input(wait_ms);
    last_input_us_ = now_us();
    return;
  }
  if (now - last_input_us_ >= pacing_.input_every_us) {
    take_input();
    last_input_us_ = now_us();
  }
}

void PacedHost::sleep_ms(uint32_t ms) {
  // Frames around a delay ignore present_every_us.
  present_if_changed();
  wait(ms);
  uint64_t now = now_us();
  last_input_us_ = now;
  input_.tick(now);
  on_check(now);
  present_if_changed();
}

// Needs source_ set, which frame_pending() ensures.
void PacedHost::present() {
  force_present_ = false;
  presented_once_ = true;
  presented_activity_ = source_->activity();
  last_present_us_ = now_us();
  source_->compose(indices_.data(), true);
  Rgb pal[16];
  source_->palette(pal);
  show(indices_.data(), pal);
}

void expand_frame(const uint8_t* indices, const Rgb palette[16], PixelLayout layout, void* pixels,
                  int pitch) {
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i)
    colour[i] = 0xFF000000u | uint32_t(palette[i].r) << layout.r_shift |
                uint32_t(palette[i].g) << layout.g_shift | uint32_t(palette[i].b) << layout.b_shift;
  for (int y = 0; y < kScreenHeight; ++y) {
    // pitch counts bytes, so the row is found before the cast to pixels.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + ptrdiff_t(y) * pitch);
    const uint8_t* in = indices + y * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colour[in[x] & 15];
  }
}

}  // namespace host
