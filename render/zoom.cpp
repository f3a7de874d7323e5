// The zoom-window selection.
#include "render/zoom.h"

#include <cmath>

#include "platform/cp860.h"
#include "devices/graphics.h"
#include "devices/mouse.h"
#include "platform/dos.h"
#include "shell/controls/fields.h"

using controls::b;
using controls::field;
using controls::juliafile;
using controls::julialeft;
using controls::juliaside;
using controls::juliastep;
using controls::juliatop;
using controls::kNoMinus;
using controls::mandhspan;
using controls::mandleft;
using controls::mandstep;
using controls::mandtop;
using controls::mandvspan;
using controls::mp;
using controls::redrawfield;

namespace hot = controls::hot;

// The Mandelbrot screen's zoom draws the left edge's minus sign two pixels left of where
// the screen itself puts it, and clears the step's box from x 319.
const zoomscreen mandzoom = {
    .window = hot::janela2,
    .origin = controls::kMandCorner,
    .messagebox = {150, 45, 430, 55},
    .message = {150, 50},
    .wait_first = false,
    .left = {mandleft.box, {34, 427}, mandleft.digits, 3},
    .top = mandtop,
    .span = mandhspan,
    .second = mandvspan,
    .second_is_span = true,
    .step = {{319, 418, 334, 433}, kNoMinus, mandstep.digits, 2},
    .mult_from_x4 = true,
};

const zoomscreen juliazoom = {
    .window = hot::janela1,
    .origin = controls::kJuliaCorner,
    .messagebox = {40, 45, 230, 55},
    .message = {40, 50},
    .wait_first = true,
    .left = julialeft,
    .top = juliatop,
    .span = juliaside,
    .second = juliafile,
    .second_is_span = false,
    .step = juliastep,
    .mult_from_x4 = false,
};

float zoommult(int16_t span) {
  return static_cast<float>(static_cast<long double>(span) / static_cast<long double>(300.0000001));
}

// Product and sum are exact in extended precision; only the truncation rounds.
int16_t zoomcoord(int16_t edge, int16_t pixel, int16_t origin, float mult) {
  long double v = static_cast<long double>(edge) +
                  static_cast<long double>(pixel - origin) * static_cast<long double>(mult);
  return static_cast<int16_t>(static_cast<int32_t>(v));
}

int zoompixel(int16_t edge, int32_t v, int16_t origin, float mult) {
  return origin + static_cast<int>(std::lround(static_cast<long double>(v - edge) /
                                               static_cast<long double>(mult)));
}

namespace {

// |a - b| in 16-bit arithmetic: the difference wraps first, as the screens' values do.
int16_t distance16(int16_t a, int16_t b) {
  int16_t d = static_cast<int16_t>(a - b);
  return static_cast<int16_t>(d < 0 ? -d : d);
}

void message(const zoomscreen& s, const char* utf8) {
  clearbox(s.messagebox);
  outtextxy(s.message.x, s.message.y, cp860(utf8).c_str());
}

// The selection polls into the screens' own mp and b, not into values of its own: it is a
// stretch of the calling screen's polling loop, and the screen goes on from the status the
// selection's last poll left there (kZoomParked, where no hot area is).
void readstatus() { getmousestatus(&mp.x, &mp.y, &b); }

bool insidewindow(const zoomscreen& s) { return pointinrect(&mp, &s.window) != 0; }

void redraw(const field& f, int16_t value, char* buf) {
  if (f.width != 0) redrawfield(f, value, buf);
}

}  // namespace

void zoom(const zoomscreen& s, int16_t* x1, int16_t* x2, int16_t* x3, int16_t* x4, int16_t* rr,
          int16_t x8) {
  int16_t zx = 0, zy = 0, zxx, zyy, cc, bb, cv3, cv4;
  float mult = 0;
  // The mouse position under the pointer, in view coordinates.
  auto under = [&] {
    bb = zoomcoord(*x2, zy, s.origin.y, mult);
    cc = zoomcoord(*x1, zx, s.origin.x, mult);
  };

  for (;;) {  // a corner outside the window starts over here
    *rr = 1;
    message(s, "Botão esquerdo do rato.");
    dos::delay(200);
    do {
      zx = getmousex();
      zy = getmousey();
      zxx = zx;
      zyy = zy;
      mult = zoommult(s.mult_from_x4 ? *x4 : *x3);
      dos::delay(1);
      under();
    } while (!testleftpressed());
    readstatus();
    if (!insidewindow(s)) continue;
    cv3 = cc;
    cv4 = bb;

    message(s, "Botão direito do rato.");
    do {
      zx = getmousex();
      zy = getmousey();
      dos::delay(1);
      under();
    } while (!testrightpressed());
    if (s.wait_first) dos::delay(200);
    readstatus();
    if (!insidewindow(s)) continue;
    if (!s.wait_first) dos::delay(200);
    break;
  }

  const int16_t was_x1 = *x1, was_x2 = *x2;
  int16_t cv5 = cc, cv6 = bb;
  *x1 = cv3;
  *x2 = cv4;
  *x3 = distance16(cv5, cv3);
  *x4 = distance16(cv6, cv4);
  if (*x4 >= *x3)
    *x3 = *x4;
  else
    *x4 = *x3;

  // The outline is the new window's, drawn over the picture of the old one: from the
  // first corner right and downwards by the span, whichever way the second corner lay.
  // Over a picture of no span, where every pixel had the same coordinates, it is the
  // first corner alone.
  int left = zxx, top = zyy, right = zxx, bottom = zyy;
  if (mult != 0) {
    left = zoompixel(was_x1, *x1, s.origin.x, mult);
    top = zoompixel(was_x2, *x2, s.origin.y, mult);
    right = zoompixel(was_x1, *x1 + *x3, s.origin.x, mult);
    bottom = zoompixel(was_x2, *x2 + *x4, s.origin.y, mult);
  }
  setcolor(15);
  hidecursor();
  rectangle(left, top, right, bottom);
  showcursor();
  setcolor(13);

  char buf[10];
  redraw(s.left, *x1, buf);
  redraw(s.top, *x2, buf);
  redraw(s.span, *x3, buf);
  redraw(s.second, s.second_is_span ? *x4 : x8, buf);
  redraw(s.step, *rr, buf);
  clearbox(s.messagebox);

  // The cursor is parked in no hot area of either screen, so that a click there without
  // moving the mouse does nothing (the place next to the leave corner would leave).
  setmousex(kZoomParked.x);
  setmousey(kZoomParked.y);
  readstatus();
}
