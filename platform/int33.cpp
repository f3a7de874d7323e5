// The INT 33h mouse driver over the host's pointer (function table in platform/int33.h).
#include "platform/int33.h"

#include <algorithm>
#include <cstring>

#include "host/host.h"

namespace int33 {
namespace detail {

State st;
const host::Pointer* the_pointer = nullptr;

}  // namespace detail

using detail::st;
using detail::the_pointer;

namespace {

// The driver's own arrow, until the program selects a shape of its own: a black arrow
// with a white outline, tip at the top-left pixel.
constexpr uint16_t kArrowScreen[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF,
                                       0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF,
                                       0x30FF, 0xF87F, 0xF87F, 0xFC3F};
// Each row is read together with the screen row of the same number: row 1 pairs 1FFFh with 4000h,
// so pixels 0 and 2 become colour 0, pixel 1 becomes 15 and pixels 3 to 15 keep the background.
constexpr uint16_t kArrowCursor[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                       0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
                                       0x0600, 0x0300, 0x0300, 0x0000};

int clamp_x(int x) { return std::clamp(x, st.min_x, st.max_x); }
int clamp_y(int y) { return std::clamp(y, st.min_y, st.max_y); }

// Callers confine x and y first. A move to the same place is not counted, so the display's
// activity value stays still.
void move_to(int x, int y) {
  if (x != st.x || y != st.y) {
    st.x = x;
    st.y = y;
    ++st.changes;
  }
}

void reset(host::Host& h) {
  the_pointer = &h.pointer();
  // The count is carried over the wipe and raised by one, so a reset shows up as a change and the
  // sum the host watches does not drop back.
  const uint64_t changes = st.changes;
  st = State{};
  st.changes = changes + 1;
  st.installed = h.mouse_installed();
  st.show_counter = -1;
  st.x = host::kScreenWidth / 2;
  st.y = host::kScreenHeight / 2;
  st.max_x = host::kScreenWidth - 1;
  st.max_y = host::kScreenHeight - 1;
  std::memcpy(st.screen_mask, kArrowScreen, sizeof st.screen_mask);
  std::memcpy(st.cursor_mask, kArrowCursor, sizeof st.cursor_mask);
  st.mickey_x = 8;
  st.mickey_y = 16;
  const host::Pointer& p = h.pointer();
  // Taking the host's present counts as the baseline keeps earlier presses out of function 5 and
  // earlier moves from pulling the cursor off the centre.
  st.presses_seen[0] = p.presses[0];
  st.presses_seen[1] = p.presses[1];
  st.host_moves_seen = p.moves;
}

// Functions 7 and 8: the range in CX..DX (either order), the position confined into it.
void set_range(int& lo, int& hi, const dos::REGPACK& r) {
  // The registers are read as signed, so FFFFh is -1. Ordering the pair also keeps min <= max,
  // which std::clamp requires.
  const int a = int16_t(r.r_cx), b = int16_t(r.r_dx);
  lo = std::min(a, b);
  hi = std::max(a, b);
  move_to(clamp_x(st.x), clamp_y(st.y));
}

// Function 9: hot spot in BX, CX; the 32 mask words at ES:DX.
void set_shape(const dos::REGPACK& r) {
  const uint8_t* words = dos::far_resolve(r.r_es, r.r_dx, 64);
  if (words == nullptr) return;
  const int hot_x = int16_t(r.r_bx), hot_y = int16_t(r.r_cx);
  uint16_t screen[16], cursor[16];
  for (int i = 0; i < 16; ++i) {
    // Words lie low byte first: bytes 34h 12h give 1234h.
    screen[i] = uint16_t(words[2 * i] | words[2 * i + 1] << 8);
    cursor[i] = uint16_t(words[32 + 2 * i] | words[32 + 2 * i + 1] << 8);
  }
  if (hot_x == st.hot_x && hot_y == st.hot_y &&
      std::memcmp(screen, st.screen_mask, sizeof screen) == 0 &&
      std::memcmp(cursor, st.cursor_mask, sizeof cursor) == 0) {
    return;
  }
  st.hot_x = hot_x;
  st.hot_y = hot_y;
  std::memcpy(st.screen_mask, screen, sizeof screen);
  std::memcpy(st.cursor_mask, cursor, sizeof cursor);
  ++st.changes;
}

// Function 5: presses of button BX since the previous function 5 for it, and where the
// last one happened.
void press_info(dos::REGPACK& r, const host::Pointer& p) {
  r.r_ax = p.buttons & 3;
  const unsigned b = r.r_bx;
  if (b > 1) {
    r.r_bx = r.r_cx = r.r_dx = 0;
    return;
  }
  // Unsigned subtraction stays right when the host's count wraps: 2 - FFFFFFFFh gives 3.
  const uint32_t presses = p.presses[b] - st.presses_seen[b];
  if (presses != 0) {
    st.presses_seen[b] = p.presses[b];
    // The range in force now applies, not the one at the time of the press. With no new press the
    // stored position is reported again.
    st.last_press_x[b] = clamp_x(p.press_x[b]);
    st.last_press_y[b] = clamp_y(p.press_y[b]);
  }
  r.r_bx = uint16_t(std::min<uint32_t>(presses, 0xFFFF));
  r.r_cx = uint16_t(st.last_press_x[b]);
  r.r_dx = uint16_t(st.last_press_y[b]);
}

}  // namespace

namespace detail {

void follow_host(const host::Pointer& p) {
  // Without a new host move the driver's own position stands, so one set by function 4 lasts until
  // the user moves the pointer.
  if (p.moves == st.host_moves_seen) return;
  st.host_moves_seen = p.moves;
  move_to(clamp_x(p.x), clamp_y(p.y));
}

}  // namespace detail

const State& state() { return st; }

void power_on() { reset(platform::current_host()); }

void detail::call_other(dos::REGPACK& r) {
  host::Host& h = platform::current_host();
  // Must come before status() and the switch, which dereference the_pointer.
  if (the_pointer == nullptr) reset(h);  // a call before boot
  h.service();
  if (r.r_ax == 3) {
    status(r);
    return;
  }
  if (r.r_ax == 0) {
    reset(h);
    if (!st.installed) {
      r.r_ax = 0;
      return;
    }
    r.r_ax = 0xFFFF;
    r.r_bx = 2;
    return;
  }
  if (!st.installed) return;
  const host::Pointer& p = *the_pointer;
  follow_host(p);
  switch (r.r_ax) {
    case 1:
      // At 0 the increment is skipped. From -2 it takes two calls, and only the one reaching 0
      // counts as a change.
      if (st.show_counter < 0 && ++st.show_counter == 0) ++st.changes;
      break;
    case 2:
      // Tests the value before the decrement: only 0 to -1 hides a visible cursor, while deeper
      // hides just count.
      if (st.show_counter-- == 0) ++st.changes;
      break;
    case 4:
      move_to(clamp_x(int16_t(r.r_cx)), clamp_y(int16_t(r.r_dx)));
      h.warp_pointer(st.x, st.y);
      break;
    case 5:
      press_info(r, p);
      break;
    case 7:
      set_range(st.min_x, st.max_x, r);
      break;
    case 8:
      set_range(st.min_y, st.max_y, r);
      break;
    case 9:
      set_shape(r);
      break;
    case 15:
      st.mickey_x = int16_t(r.r_cx);
      st.mickey_y = int16_t(r.r_dx);
      break;
    default:
      break;
  }
}

void composite_cursor(uint8_t* indices) {
  if (!st.installed || st.show_counter != 0) return;
  // The hot spot can put the corner off the screen, so rows and columns are clipped one by one
  // below.
  const int left = st.x - st.hot_x, top = st.y - st.hot_y;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= host::kScreenHeight) continue;
    uint8_t* line = indices + y * host::kScreenWidth;
    const unsigned and_bits = st.screen_mask[row], xor_bits = st.cursor_mask[row];
    for (int col = 0; col < 16; ++col) {
      const int x = left + col;
      if (x < 0 || x >= host::kScreenWidth) continue;
      const unsigned bit = 0x8000u >> col;
      // Background 5 with both bits set gives 5 ^ 15 = 10.
      uint8_t v = (and_bits & bit) ? line[x] : 0;
      if (xor_bits & bit) v ^= 0x0F;
      line[x] = v;
    }
  }
}

}  // namespace int33
