// The INT 33h mouse driver, reached through dos::intr(0x33, ...).
//
// Functions (AX in; other registers as listed):
//   |  0 reset        | out AX=FFFFh (0 when no driver), BX=2 buttons; cursor hidden
//   |                 | (counter -1), centred, range the whole screen, default arrow  |
//   |  1 show cursor  | counter + 1, never above 0; shown while the counter is 0      |
//   |  2 hide cursor  | counter - 1                                                   |
//   |  3 status       | out BX buttons (bit 0 left, bit 1 right), CX x, DX y          |
//   |  4 set position | CX x, DX y, confined to the range                             |
//   |  5 press info   | BX button in; out AX buttons, BX presses since the last call, |
//   |                 | CX, DX position of the last press                             |
//   |  7 x range      | CX min, DX max (swapped when min > max)                       |
//   |  8 y range      | CX min, DX max                                                |
//   |  9 cursor shape | BX, CX hot spot x, y; ES:DX 32 words: 16 screen-mask rows,    |
//   |                 | then 16 cursor-mask rows, highest bit leftmost                |
//   | 15 mickey ratio | CX, DX mickeys per 8 pixels                                   |
#pragma once

#include <cstdint>

#include "host/host.h"
#include "platform/dos.h"

namespace int33 {

// Driver state, for the frame composer and for tests.
struct State {
  bool installed;
  int show_counter;  // 0 = shown
  int x, y;          // cursor position
  int min_x, max_x, min_y, max_y;
  int hot_x, hot_y;
  uint16_t screen_mask[16], cursor_mask[16];
  int mickey_x, mickey_y;
  uint32_t presses_seen[2];  // host press counts already reported by function 5
  int last_press_x[2], last_press_y[2];
  uint32_t host_moves_seen;
  uint64_t changes;  // grows when the cursor is shown or hidden, moves or changes shape
};
const State& state();
// Driver state after power-on: installed as the host says, not yet reset.
void power_on();

// Draws the cursor (when shown) over a composed frame with the AND/XOR rule on the four
// colour bits: screen 1 cursor 0 keeps, 0 0 black, 0 1 colour 15, 1 1 inverts.
void composite_cursor(uint8_t* indices);

// The driver's working state. Function 3 is answered inline: a renderer polls the
// status once for every point it computes. Every call first lets the host service its
// events.
namespace detail {

extern State st;
// The pointer of the host the driver was last reset on (platform::current_host(), which
// it lives as long as); nullptr until the first reset.
extern const host::Pointer* the_pointer;

// Takes over the host position when the user has moved the pointer since the last call.
void follow_host(const host::Pointer& p);
// Every call but a status read after the driver knows its host.
void call_other(dos::REGPACK& r);

// Function 3 after the host's service: buttons, then the position.
inline void status(dos::REGPACK& r) {
  if (!st.installed) return;
  const host::Pointer& p = *the_pointer;
  if (p.moves != st.host_moves_seen) follow_host(p);
  r.r_bx = p.buttons & 3;
  r.r_cx = uint16_t(st.x);
  r.r_dx = uint16_t(st.y);
}

}  // namespace detail

inline void call(dos::REGPACK& r) {
  if (r.r_ax != 3 || detail::the_pointer == nullptr) {
    detail::call_other(r);
    return;
  }
  platform::current_host().service();
  detail::status(r);
}

}  // namespace int33
