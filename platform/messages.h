// The user's language for the texts the program forms beside the screen (the notices, the
// console's and standard error's lines), handed up from the host (host/messages.h) to the
// layers that reach the host only through the emulated PC.
#pragma once

#include "host/messages.h"

namespace dos {

using host::tr;
using host::trf;

}  // namespace dos
