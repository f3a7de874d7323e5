// The text console after graphics mode (dos::textcolor, dos::cprintf), shared with the
// exit path of dos.cpp.
#pragma once

namespace console {

// Writes the terminal's reset sequence when a colour sequence was written before, so the
// terminal gets its own colours back; nothing otherwise.
void restore_colours();

// On a terminal, ends a last line that was left open, so that the shell's prompt starts
// on a line of its own; a pipe or a file gets the text exactly as it was written.
void end_line();

}  // namespace console
