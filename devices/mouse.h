// The mouse module: twenty operations over the INT 33h driver, a table of sixteen
// cursor shapes, and the cursor's visibility. Every query is one status read from the
// driver at the moment of the call.
#pragma once

#include <cstdint>

#include "platform/dos.h"

void initmouse();
void showcursor();
void hidecursor();
inline void getmousestatus(int16_t* x, int16_t* y, int16_t* buttons);
int16_t getmousex();
int16_t getmousey();
inline int16_t getbuttonstatus();
inline int16_t testleftpressed();
inline int16_t testrightpressed();
void setmousepos(int16_t x, int16_t y);
void setmousex(int16_t x);
void setmousey(int16_t y);
void getlastpressed(int16_t* x, int16_t* y, int16_t button);
void getlastleft(int16_t* x, int16_t* y);
void getlastright(int16_t* x, int16_t* y);
void setarea(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void getarea(int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2);
void setcursor(int16_t cur);
void defineshape(const uint16_t* shape, int16_t hx, int16_t hy);
void setmousespeed(int16_t xs, int16_t ys);

// Words 0..15 screen mask, 16..31 cursor mask; the hot spots as (x, y).
extern uint16_t cursorshapes[16][32];
extern int16_t cursorhotspot[16][2];

// The status chain is inline: a renderer asks for the right button at every point.
namespace mousemodule {

// The register record of every driver call (devices/mouse.cpp tells how it is used).
extern dos::REGPACK R;
// Where the module's own status reads land; nothing outside sees them.
extern int16_t scratch_x, scratch_y, scratch_b;

inline void call_driver(uint16_t function) {
  R.r_ax = function;
  dos::intr(0x33, &R);
}

}  // namespace mousemodule

inline void getmousestatus(int16_t* x, int16_t* y, int16_t* buttons) {
  mousemodule::call_driver(3);
  *buttons = int16_t(mousemodule::R.r_bx);
  *x = int16_t(mousemodule::R.r_cx);
  *y = int16_t(mousemodule::R.r_dx);
}

inline int16_t getbuttonstatus() {
  getmousestatus(&mousemodule::scratch_x, &mousemodule::scratch_y, &mousemodule::scratch_b);
  return mousemodule::scratch_b;
}

inline int16_t testleftpressed() { return (getbuttonstatus() & 1) ? 1 : 0; }

inline int16_t testrightpressed() { return (getbuttonstatus() & 2) ? 1 : 0; }
