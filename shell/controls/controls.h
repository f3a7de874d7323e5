// Screen controls: the geometry types, every hot area, the hit test, the last polled
// mouse state, the digit padding and the spin field that every screen is built from.
#pragma once

#include <cstdint>

namespace controls {

struct point {
  int16_t x, y;
};
struct rect {
  int16_t xl, yt, xr, yb;
};

// Position and buttons of the most recent poll (getmousestatus(&mp.x, &mp.y, &b)).
extern point mp;
extern int16_t b;

// 1 when p lies strictly inside r (border lines are outside), else 0.
int16_t pointinrect(const point* p, const rect* r);

// Pad the itoa text of xx (>= 0) in place with leading zeros: conv to three digits,
// convv to two. The value decides, not the length of the text.
void conv(int16_t xx, char* sst);
void convv(int16_t xx, char* sst);

// Hot areas, in a namespace of their own: their short names (quit, cup, exp2, ...) are
// written hot::quit. A file takes them with `namespace hot = controls::hot;`.
namespace hot {
extern const rect quit, exp1, exp2, exp3, exp5, demo;
extern const rect xup, xdn, yup, ydn, ddup, ddn;
extern const rect supp1, sdwn1, cup, cdn, Zoom, janela2;
extern const rect cupp, cdnn, supp, sdwn, janela, janela1;
extern const rect go1, uup, udw, go2, d2p, ddw;
}  // namespace hot

// A numeric field of a screen: its box, where its minus sign goes (x < 0: an unsigned
// field) and where its digits go, with three (conv) or two (convv) digits at least.
struct field {
  rect box;
  point minus;
  point digits;
  int16_t width;  // 3 or 2
};

// Draws the field's value: "-" when negative (signed fields), then the padded digits of
// the magnitude, in the drawing colour, into the ten-character buffer `buf`. Nothing is
// cleared and the cursor is left alone.
void drawfield(const field& f, int16_t value, char* buf);
// Paints a box black (empty fill, colour 0).
void clearbox(const rect& r);
// Paints the field's box black, then draws the value.
void redrawfield(const field& f, int16_t value, char* buf);

// The change one arrow makes to its value, bound included.
using stepfn = int16_t (*)(int16_t);
int16_t plusone(int16_t v);     // no bound
int16_t minusone(int16_t v);    // no bound
int16_t spanup(int16_t v);      // + 1, a result of 0 or less becomes 0
int16_t spandown(int16_t v);    // - 1, likewise
int16_t stepdouble(int16_t v);  // * 2, above 99 becomes 99
int16_t stephalve(int16_t v);   // / 2, below 2 becomes 1
int16_t filedown(int16_t v);    // - 1, 2 or less becomes 2
int16_t numberdown(int16_t v);  // - 1, 0 or less becomes 0

// One arrow press of a spin field: wait 150 ms, hide the cursor, clear the box and
// change the value (box first, or value first when value_first), draw it again; then a
// twin field (may be nullptr) is set to the same value and redrawn; show the cursor.
void spin(const field& f, int16_t* value, stepfn change, char* buf, bool value_first = false,
          const field* twin = nullptr, int16_t* twin_value = nullptr);

// Polls (filling mp and b) until the left button is up: a screen runs this once after
// its entry so that the click that opened it is not taken again.
void waitleftup();

}  // namespace controls
