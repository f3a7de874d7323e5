// The escape-time renderers. Each computes its picture point by point in the scan order
// of the data file, draws every point in its colour band and writes its count to the
// data file named by `x8`; the right button aborts after the current point.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/controls/controls.h"
#include "shell/controls/state.h"

// The beep after a successful close of the data file.
inline constexpr unsigned kMandSavedBeepMs = 100, kJuliaSavedBeepMs = 50;

// The mouse status read at the point where the right button stopped a rendering. The
// screen that started it takes it as its latest poll (controls::mp, controls::b), as if
// its own loop had read it.
struct mousestop {
  controls::point mp;
  int16_t b;
};

// The Mandelbrot picture of the view window x1, x2, x3, x4 (hundredths) at step rr into
// the window at controls::kMandCorner; file mand.x8; then kMandSavedBeepMs. Gives the
// status that stopped it, if the right button did.
std::optional<mousestop> mandelbrot(int16_t x1, int16_t x2, int16_t x3, int16_t x4, int16_t rr,
                                    int16_t x8);

// The filled Julia set of z -> z^2 + c over the square window x1, x2, side x3 at step
// rr into the window at controls::kJuliaCorner; file julia.x8 with the nine-word header;
// then kJuliaSavedBeepMs. Gives the status that stopped it, if the right button did.
std::optional<mousestop> julia(int16_t x1, int16_t x2, int16_t x3, int16_t rr, int16_t x8,
                               const controls::juliaconstant& c);

// The bare escape-time counts, as the renderers compute them, for tests and benchmarks.
int16_t mandelcount(float r, float k);
int16_t juliacount(float r, float k, float cv2, float cv1);
