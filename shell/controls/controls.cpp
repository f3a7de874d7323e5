// Screen controls shared by the menu and the explorer screens: hot areas, the hit test,
// the digit padding and the spin field.
#include "shell/controls/controls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/datafile.h"
#include "platform/dos.h"

namespace controls {

point mp;
int16_t b;

int16_t pointinrect(const point* p, const rect* r) {
  // Strict on every edge, tested left, right, top, bottom.
  if (!(r->xl < p->x)) return 0;
  if (!(p->x < r->xr)) return 0;
  if (!(r->yt < p->y)) return 0;
  if (!(p->y < r->yb)) return 0;
  return 1;
}

void conv(int16_t xx, char* sst) {
  if (xx < 10) {
    sst[2] = sst[0];
    sst[0] = '0';
    sst[1] = '0';
    sst[3] = '\0';
  } else if (xx < 100) {
    sst[2] = sst[1];
    sst[1] = sst[0];
    sst[0] = '0';
    sst[3] = '\0';
  }
}

void convv(int16_t xx, char* sst) {
  if (xx < 10) {
    sst[2] = '\0';
    sst[1] = sst[0];
    sst[0] = '0';
    sst[3] = '\0';
  } else if (xx < 100) {
    sst[2] = '\0';
    sst[3] = '\0';
  }
}

namespace {

// What a field drew last, by the place of its digits: a text longer than its box (five
// digits, a wrapped value) reaches past it, and a redraw clears that too.
struct drawntext {
  point digits;
  point minus;  // x < 0: no minus sign was drawn
  char text[10];
};
std::vector<drawntext> drawn;

drawntext& lastdrawn(const field& f) {
  for (drawntext& d : drawn)
    if (d.digits.x == f.digits.x && d.digits.y == f.digits.y) return d;
  drawn.push_back({f.digits, {-1, 0}, ""});
  return drawn.back();
}

// The previous text drawn again in the background colour: inside the box, which is
// cleared anyway, this changes nothing; outside it, it takes away what overflowed.
void eraselast(const field& f) {
  const drawntext& d = lastdrawn(f);
  if (d.text[0] == '\0' && d.minus.x < 0) return;
  const int colour = getcolor();
  setcolor(0);
  if (d.minus.x >= 0) outtextxy(d.minus.x, d.minus.y, "-");
  outtextxy(d.digits.x, d.digits.y, d.text);
  setcolor(colour);
}

}  // namespace

void drawfield(const field& f, int16_t value, char* buf) {
  drawntext& d = lastdrawn(f);
  d.minus = {-1, 0};
  const bool signed_field = f.minus.x >= 0;
  if (value < 0 && !signed_field) {
    // A field without a sign place shows a negative value (only reachable by 16-bit
    // wrap-around) as its plain decimal text; padding would mangle the sign.
    dos::itoa(value, buf, 10);
    outtextxy(f.digits.x, f.digits.y, buf);
    std::strcpy(d.text, buf);
    return;
  }
  if (value < 0) {
    outtextxy(f.minus.x, f.minus.y, "-");
    d.minus = f.minus;
  }
  if (value == INT16_MIN) {
    // Its magnitude does not fit 16 bits: take the text of the value without its sign.
    dos::itoa(value, buf, 10);
    std::memmove(buf, buf + 1, std::strlen(buf));
  } else {
    dos::itoa(value < 0 ? int16_t(-value) : value, buf, 10);
  }
  // Anything from 100 up is left as it is, so the clamped magnitude pads the same.
  const int16_t magnitude =
      value < 0 ? (value == INT16_MIN ? int16_t{INT16_MAX} : int16_t(-value)) : value;
  if (f.width == 2)
    convv(magnitude, buf);
  else
    conv(magnitude, buf);
  outtextxy(f.digits.x, f.digits.y, buf);
  std::strcpy(d.text, buf);
}

void clearbox(const rect& r) {
  setfillstyle(EMPTY_FILL, 0);
  bar(r.xl, r.yt, r.xr, r.yb);
}

void redrawfield(const field& f, int16_t value, char* buf) {
  clearfield(f);
  drawfield(f, value, buf);
}

void clearfield(const field& f) {
  clearbox(f.box);
  eraselast(f);
}

int16_t plusone(int16_t v) { return int16_t(v + 1); }
int16_t minusone(int16_t v) { return int16_t(v - 1); }
int16_t spanup(int16_t v) { return std::max<int16_t>(int16_t(v + 1), 0); }
int16_t spandown(int16_t v) { return std::max<int16_t>(int16_t(v - 1), 0); }
int16_t stepdouble(int16_t v) { return std::min<int16_t>(int16_t(v * 2), 99); }
int16_t stephalve(int16_t v) { return std::max<int16_t>(int16_t(v / 2), 1); }
int16_t filedown(int16_t v) { return std::max<int16_t>(int16_t(v - 1), 2); }
int16_t numberup(int16_t v) { return v >= kLastFileNumber ? v : int16_t(v + 1); }
int16_t numberdown(int16_t v) { return std::max<int16_t>(int16_t(v - 1), 0); }

void spin(const field& f, int16_t* value, stepfn change, char* buf, bool value_first,
          const field* twin, int16_t* twin_value) {
  dos::delay(150);
  hidecursor();
  if (value_first) {
    *value = change(*value);
    clearfield(f);
  } else {
    clearfield(f);
    *value = change(*value);
  }
  drawfield(f, *value, buf);
  if (twin != nullptr) {
    if (twin_value != nullptr) *twin_value = *value;
    redrawfield(*twin, *value, buf);
  }
  showcursor();
}

void waitleftup() {
  do {
    getmousestatus(&mp.x, &mp.y, &b);
  } while (testleftpressed() != 0);
}

}  // namespace controls
