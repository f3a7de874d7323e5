// The main menu: its loop runs until the quit area is clicked, opening the explorer
// screens from inside itself.
#pragma once

#include "shell/controls/state.h"

void menuloop(controls::shared& s);
