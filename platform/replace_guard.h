// The record of what the ending signals clean up, as openreplacing adds to it: besides
// the leftovers of replace.h, a file written in place with the old bytes to put back.
#pragma once

#include <cstddef>

namespace dos {

// Guards the file written in place behind `fd` (a descriptor that stays open until the
// place is forgotten), whose first `length` bytes were `old`; call it with the endings
// held. The place, as guard_leftover gives it.
int guard_in_place(int fd, const char* old, size_t length);

// Puts `old` back over what was written through `fd` (the bytes up to its offset, which
// the writes of a stream move on) and gives the file its old length. Only calls that are
// safe in a signal handler. False when a write or the truncation failed.
bool put_back(int fd, const char* old, size_t length);

}  // namespace dos
