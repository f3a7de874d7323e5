// The emulated PC as a whole: wires the adapter and the mouse driver to the host and
// hands the host the frame source through which it sees the display.
#include "host/host.h"
#include "host/quiet_host.h"
#include "platform/dos.h"
#include "platform/int33.h"
#include "platform/replace.h"
#include "platform/vga.h"

namespace platform {
namespace {

// Stands in until boot: no mouse, nothing shown.
host::QuietHost no_host(/*mouse_installed=*/false);

class Display : public host::FrameSource {
 public:
  void compose(uint8_t* indices, bool with_cursor) override {
    vga::compose(indices);
    if (with_cursor) int33::composite_cursor(indices);
  }
  void palette(host::Rgb out[16]) override { vga::palette_rgb(out); }
  // Asked by the host on every mouse-driver call: reads the counters in place.
  uint64_t activity() const override { return adapter_.changes + driver_.changes + detail::noted; }

 private:
  const vga::Adapter& adapter_ = vga::adapter();
  const int33::State& driver_ = int33::state();
};

Display display;

}  // namespace

void boot(host::Host& h) {
  // A write past the file-size limit (ulimit -f) then fails with EFBIG, as on a full
  // disk, and the runtime's putw reports it, instead of the signal ending the program.
  // Process-wide, so set here, once, under every host and every file the program writes.
  dos::take_file_size_signal();
  detail::the_host = &h;
  vga::reset();
  int33::power_on();
  h.attach(&display);
}

namespace detail {
host::Host* the_host = &no_host;
uint64_t noted = 0;
}  // namespace detail

}  // namespace platform
