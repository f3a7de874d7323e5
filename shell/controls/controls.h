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

// Hot areas (left, top, right, bottom), in a namespace of their own: their short names
// (quit, cup, exp2, ...) are written hot::quit. A file takes them with
// `namespace hot = controls::hot;`.
namespace hot {
// Menu.
inline constexpr rect quit{0, 0, 15, 11};
inline constexpr rect exp1{124, 132, 260, 156};
inline constexpr rect exp2{124, 177, 260, 202};
inline constexpr rect exp3{123, 223, 259, 247};
inline constexpr rect exp5{490, 337, 632, 412};
inline constexpr rect demo{5, 411, 58, 432};
// View-window arrows of the Mandelbrot and Julia screens.
inline constexpr rect xup{19, 419, 28, 426};
inline constexpr rect xdn{19, 428, 28, 434};
inline constexpr rect yup{92, 419, 102, 426};
inline constexpr rect ydn{92, 428, 102, 434};
inline constexpr rect ddup{165, 419, 176, 426};
inline constexpr rect ddn{165, 428, 176, 434};
// Mandelbrot screen.
inline constexpr rect supp1{569, 293, 582, 301};
inline constexpr rect sdwn1{569, 302, 582, 310};
inline constexpr rect cup{306, 418, 315, 425};
inline constexpr rect cdn{306, 427, 315, 434};
inline constexpr rect Zoom{11, 383, 52, 402};
inline constexpr rect janela2{101, 61, 401, 361};
// Julia screen.
inline constexpr rect cupp{262, 418, 274, 426};
inline constexpr rect cdnn{263, 427, 273, 434};
inline constexpr rect supp{466, 417, 476, 425};
inline constexpr rect sdwn{466, 426, 477, 435};
inline constexpr rect janela{327, 63, 627, 363};
inline constexpr rect janela1{10, 63, 310, 363};
// Viewer.
inline constexpr rect go1{9, 62, 310, 363};
inline constexpr rect uup{115, 421, 125, 430};
inline constexpr rect udw{115, 430, 129, 438};
inline constexpr rect go2{326, 62, 627, 363};
inline constexpr rect d2p{242, 423, 255, 431};
inline constexpr rect ddw{242, 432, 255, 440};
}  // namespace hot

// The top-left pixels of the 300 x 300 picture windows, at their hot areas' top-left
// corners: the Mandelbrot picture, the Julia picture (also the viewer's left window) and
// the Julia screen's map (also the viewer's right window).
inline constexpr point kMandCorner{hot::janela2.xl, hot::janela2.yt};
inline constexpr point kJuliaCorner{hot::janela1.xl, hot::janela1.yt};
inline constexpr point kMapCorner{hot::janela.xl, hot::janela.yt};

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
// Paints the field's box black and takes away what the field drew last outside it (a
// text wider than its box), then draws the value.
void redrawfield(const field& f, int16_t value, char* buf);
// The clearing of redrawfield alone.
void clearfield(const field& f);

// The change one arrow makes to its value, bound included.
using stepfn = int16_t (*)(int16_t);
int16_t plusone(int16_t v);     // no bound
int16_t minusone(int16_t v);    // no bound
int16_t spanup(int16_t v);      // + 1, a result of 0 or less becomes 0
int16_t spandown(int16_t v);    // - 1, likewise
int16_t stepdouble(int16_t v);  // * 2, above 99 becomes 99
int16_t stephalve(int16_t v);   // / 2, below 2 becomes 1
int16_t filedown(int16_t v);    // - 1, 2 or less becomes 2
int16_t numberup(int16_t v);    // + 1, stops at kLastFileNumber (999)
int16_t numberdown(int16_t v);  // - 1, 0 or less becomes 0

// One arrow press of a spin field: wait 150 ms, hide the cursor, clear the field and
// change the value (box first, or value first when value_first), draw it again; then a
// twin field (may be nullptr) is set to the same value and redrawn; show the cursor.
void spin(const field& f, int16_t* value, stepfn change, char* buf, bool value_first = false,
          const field* twin = nullptr, int16_t* twin_value = nullptr);

// Polls (filling mp and b) until the left button is up: a screen runs this once after
// its entry so that the click that opened it is not taken again.
void waitleftup();

}  // namespace controls
