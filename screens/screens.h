// The three working screens. Each runs its own polling loop until its quit area is
// clicked, then returns with s.menu cleared.
#pragma once

#include "shell/controls/state.h"

void mandscreen(controls::shared& s);
void juliascreen(controls::shared& s);
void viewer(controls::shared& s);
