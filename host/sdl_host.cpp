#include "host/sdl_host.h"

#include <cstdio>
#include <cstdlib>

#include "host/exit_codes.h"

namespace host {

std::unique_ptr<Host> make_sdl_host() {
  std::fprintf(stderr, "fractais: não foi possível abrir o ecrã: %s\n", "not built yet");
  std::exit(kExitNoDisplay);
}

}  // namespace host
