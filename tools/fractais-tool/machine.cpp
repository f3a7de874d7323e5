#include "tools/fractais-tool/machine.h"

#include "host/quiet_host.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "shell/palette.h"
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
  // The program's start sets palette entry i to DAC register i and the registers to the
  // start-up palette; a picture needs no machine booted for that (a tenth of its time
  // at 64 x 64).
  static const std::array<host::Rgb, 16> colours = [] {
    std::array<host::Rgb, 16> c{};
    for (size_t i = 0; i < c.size(); ++i) c[i] = vga::dac_rgb(startpalette[i]);
    return c;
  }();
  return colours;
}

void screenindices(uint8_t* indices) {
  startmachine();
  quiet().source()->compose(indices, false);
}

}  // namespace tool
