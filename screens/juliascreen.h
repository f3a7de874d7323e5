// The Julia screen's full view, shared by the screen and by the picking of the
// constant, which brings the view window back and redraws its fields (shell/fields.h).
#pragma once

#include "shell/controls/fields.h"
#include "shell/controls/state.h"

// The full view of side 4.00 around 0: x1 = x2 = -200, x3 = x4 = 400.
void juliafullview(controls::shared& s);
