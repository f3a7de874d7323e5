// The Julia screen's fields, shared by the screen and by the picking of the constant,
// which brings the view window back and redraws them.
#pragma once

#include "shell/controls.h"
#include "shell/state.h"

extern const field julialeft;   // x1
extern const field juliatop;    // x2
extern const field juliaside;   // x3
extern const field juliastep;   // rr
extern const field juliafile;   // x8

// The full view of side 4.00 around 0: x1 = x2 = -200, x3 = x4 = 400.
void juliafullview(shared& s);
