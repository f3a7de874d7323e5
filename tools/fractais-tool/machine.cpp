#include "tools/fractais-tool/machine.h"

#include "host/quiet_host.h"
#include "platform/dos.h"
#include "shell/startup.h"

namespace tool {

namespace {

host::QuietHost& quiet() {
  static host::QuietHost h(/*mouse_installed=*/true);
  return h;
}

}  // namespace

void startmachine() {
  static bool started = false;
  if (started) return;
  started = true;
  platform::boot(quiet());
  startdisplay();
}

const std::array<host::Rgb, 16>& screencolours() {
  static const std::array<host::Rgb, 16> colours = [] {
    startmachine();
    std::array<host::Rgb, 16> c{};
    quiet().source()->palette(c.data());
    return c;
  }();
  return colours;
}

void screenindices(uint8_t* indices) {
  startmachine();
  quiet().source()->compose(indices, false);
}

}  // namespace tool
