// The host with a real window: SDL2 video, input and audio.
#pragma once

#include <memory>

#include "host/host.h"

namespace host {

// Opens the window and the speaker. Without a real display it writes
// "fractais: não foi possível abrir o ecrã: <reason>" on standard error and ends the
// process with code 1; without an audio device it goes on silently and says so once.
std::unique_ptr<Host> make_sdl_host();

}  // namespace host
