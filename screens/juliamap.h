// The right half of the Julia screen: the map of the Mandelbrot set from "julia.dem" with
// its window values, the line that shows the constant c in hundredths, and the picking of
// c on the map, which brings the view window back to the full view (also the screen's
// view when it opens).
#pragma once

#include <cstdint>
#include <optional>

#include "shell/controls/state.h"

// The values the two parts of the line for c show now (each value has its own text);
// none while the line holds its entry text.
struct cline {
  std::optional<int16_t> re, im;
};

// Draws the map and the strip below it (cursor hidden by the caller). A "julia.dem" found
// nowhere, that cannot be opened, or whose step is below 1 leaves both as they are.
void drawjuliamap();

// The full view of side 4.00 around 0: x1 = x2 = -200, x3 = x4 = 400.
void juliafullview(controls::shared& s);

// The line's entry text, "C * 100 =   0    +    0   i" at (320, 50).
void drawcentry(cline& shown);

// Runs while the left button is held: every pass brings the view window back to the full
// view, redraws its fields, and sets c from the pointer, the map's point (527, 213) being
// c = 0 and one pixel 0.01.
void pickc(controls::shared& s, cline& shown);
