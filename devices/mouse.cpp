// The mouse module over the INT 33h driver (platform/int33.h lists its functions).
//
// The module only polls: every query is one driver call made at the moment it is asked.
// One register record `R` serves every call; each operation sets only the fields its
// driver function reads, the others keep whatever the previous call left there.
#include "devices/mouse.h"

#include <cstdio>
#include <cstring>

#include "devices/graphics.h"
#include "platform/dos.h"

namespace {

// 1 while this module has the cursor shown. Show and hide reach the driver only when
// they change it, so the driver's own show/hide counter never drifts.
uint8_t visible = 0;
int16_t minx = 0, maxx = 0, miny = 0, maxy = 0;
int16_t spare_x = 0, spare_y = 0;

}  // namespace

namespace mousemodule {

int16_t scratch_x = 0, scratch_y = 0, scratch_b = 0;
dos::REGPACK R{};

}  // namespace mousemodule

using mousemodule::call_driver;
using mousemodule::R;
using mousemodule::scratch_b;
using mousemodule::scratch_x;
using mousemodule::scratch_y;

void initmouse() {
  call_driver(0);
  if (R.r_ax == 0) {
    std::printf("ERROR: Mouse driver not installed.\n");
    dos::exit(2);
  }
  visible = 0;
  minx = 0;
  miny = 0;
  maxx = int16_t(getmaxx());
  maxy = int16_t(getmaxy());
  setcursor(0);
  setmousespeed(6, 6);
}

void showcursor() {
  if (visible == 0) {
    call_driver(1);
    visible = 1;
  }
}

void hidecursor() {
  if (visible == 1) {
    call_driver(2);
    visible = 0;
  }
}

int16_t getmousex() {
  getmousestatus(&scratch_x, &scratch_y, &scratch_b);
  return scratch_x;
}

int16_t getmousey() {
  getmousestatus(&scratch_x, &scratch_y, &scratch_b);
  return scratch_y;
}

void setmousepos(int16_t x, int16_t y) {
  R.r_cx = uint16_t(x);
  R.r_dx = uint16_t(y);
  call_driver(4);
}

void setmousex(int16_t x) {
  getmousestatus(&spare_x, &scratch_y, &scratch_b);
  setmousepos(x, scratch_y);
}

void setmousey(int16_t y) {
  getmousestatus(&scratch_x, &spare_y, &scratch_b);
  setmousepos(scratch_x, y);
}

void getlastpressed(int16_t* x, int16_t* y, int16_t button) {
  R.r_bx = uint16_t(button);
  call_driver(5);
  if (R.r_bx != 0) {
    *x = int16_t(R.r_cx);
    *y = int16_t(R.r_dx);
  } else {
    *y = 32767;
    *x = 32767;
  }
}

void getlastleft(int16_t* x, int16_t* y) { getlastpressed(x, y, 0); }

void getlastright(int16_t* x, int16_t* y) { getlastpressed(x, y, 1); }

void setarea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  minx = x1 < x2 ? x1 : x2;
  maxx = x1 < x2 ? x2 : x1;
  miny = y1 < y2 ? y1 : y2;
  maxy = y1 < y2 ? y2 : y1;
  R.r_cx = uint16_t(minx);
  R.r_dx = uint16_t(maxx);
  call_driver(7);
  R.r_cx = uint16_t(miny);
  R.r_dx = uint16_t(maxy);
  call_driver(8);
}

void getarea(int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2) {
  *x1 = minx;
  *y1 = miny;
  *x2 = maxx;
  *y2 = maxy;
}

void setcursor(int16_t cur) {
  const dos::FarAddress shape =
      dos::far_address(cursorshapes, sizeof cursorshapes, &cursorshapes[cur][0]);
  R.r_bx = uint16_t(cursorhotspot[cur][0]);
  R.r_cx = uint16_t(cursorhotspot[cur][1]);
  R.r_es = shape.seg;
  R.r_dx = shape.off;
  call_driver(9);
}

void defineshape(const uint16_t* shape, int16_t hx, int16_t hy) {
  cursorhotspot[15][0] = hx;
  cursorhotspot[15][1] = hy;
  std::memcpy(cursorshapes[15], shape, sizeof cursorshapes[15]);
  setcursor(15);
}

void setmousespeed(int16_t xs, int16_t ys) {
  R.r_cx = uint16_t(xs);
  R.r_dx = uint16_t(ys);
  call_driver(15);
}
