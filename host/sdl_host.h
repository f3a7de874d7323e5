// The host with a real window: SDL2 video, input and audio.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace host {

struct SdlHostOptions {
  // Accept SDL's off-screen or dummy video driver as a display (benchmarks only: a user
  // would never see such a window).
  bool allow_offscreen = false;
};

// Opens the window and the speaker. Without a real display it gives back nullptr and
// says why in `error`; without an audio device it goes on silently and says so once.
//
// FRACTAIS_TRACE_START=1 in the environment writes one line on standard error when the
// first frame with something drawn is presented: the time since the program was loaded,
// and the wall-clock time, to compare with the time the process was started.
std::unique_ptr<Host> make_sdl_host(SdlHostOptions options, std::string* error);

}  // namespace host
