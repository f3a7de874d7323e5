// The zoom-window selection: two corners, the first with the left and the second with
// the right button, inside a screen's picture window give a new square view window and
// the step 1. One procedure; each screen hands it its own record.
#pragma once

#include <cstdint>

#include "shell/controls/controls.h"

struct zoomscreen {
  controls::rect window;      // the picture window that must contain each corner
  controls::point origin;     // subtracted from the mouse position
  controls::rect messagebox;  // cleared before each message
  controls::point message;    // where the messages go
  bool wait_first;            // after the right button: wait 200 ms first (Julia) or last
  // Fields redrawn afterwards, in this order; unused entries have width 0.
  controls::field left, top, span, second;  // second: the vertical span or the file number
  bool second_is_span;                      // true: `second` shows x4; false: x8
  controls::field step;
  bool mult_from_x4 = false;  // the scale comes from x4 (Mandelbrot) or from x3
};

// Where the selection leaves the mouse cursor (and mp).
inline constexpr controls::point kZoomParked = {30, 30};

extern const zoomscreen mandzoom;   // the Mandelbrot screen's record
extern const zoomscreen juliazoom;  // the Julia screen's record

// mult = S / 300.0000001 stored as a float; cc = x1 + (zx - ox) * mult truncated.
float zoommult(int16_t span);
int16_t zoomcoord(int16_t edge, int16_t pixel, int16_t origin, float mult);
// The other way: the screen pixel nearest to view coordinate v (mult not 0).
int zoompixel(int16_t edge, int32_t v, int16_t origin, float mult);

void zoom(const zoomscreen& s, int16_t* x1, int16_t* x2, int16_t* x3, int16_t* x4, int16_t* rr,
          int16_t x8);
