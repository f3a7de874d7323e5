// The program's emulated PC, for the commands that run its own code: a quiet host,
// graphics open in the program's mode, the start-up palette loaded, the row table
// built and the mouse driver reset, as at the program's start. Made once per process.
#pragma once

#include <array>

#include "host/host.h"

namespace tool {

void startmachine();

// The 16 palette entries as the screen shows them, 8 bits a component.
const std::array<host::Rgb, 16>& screencolours();

// The colour indices on the emulated screen, row by row (cursor not drawn).
void screenindices(uint8_t* indices);

}  // namespace tool
