// The text console after graphics mode (dos::textcolor, dos::cprintf), shared with the
// exit path of dos.cpp.
#pragma once

namespace console {

// Writes the terminal's reset sequence when a colour sequence was written before, so the
// terminal gets its own colours back; nothing otherwise.
void restore_colours();

}  // namespace console
