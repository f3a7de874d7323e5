// The real machine under the emulated PC: a clock, a pointer, a screen and a speaker.
//
// This is the only interface the emulated platform sees of the world. Three hosts
// implement it: the SDL2 window (host/sdl_host.*), the headless script runner
// (host/headless_host.*) and the web page (host/web_host.*, built with Emscripten). The
// two on the real clock share their timing and their presenting (host/paced_host.*).
// Nothing in here knows about VGA planes or mouse drivers: the platform hands the host a
// FrameSource through which the host reads what to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace host {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

struct Rgb {
  uint8_t r, g, b;
};

// What the platform offers the host: the picture as the user would see it.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Fills `indices` (kScreenPixels bytes, row by row from the top left) with the colour
  // index 0..15 of every pixel; with_cursor composites the mouse cursor when it is shown.
  virtual void compose(uint8_t* indices, bool with_cursor) = 0;
  // The 16 colours as the DAC shows them, 8 bits a component.
  virtual void palette(Rgb out[16]) = 0;
  // `utf8` in the display's 8 × 8 character set, for the host's own lines beside the
  // picture: eight rows for each character from the top, the leftmost pixel in the high
  // bit (a character the set lacks comes out as '?'). Empty from a source without one.
  virtual std::vector<uint8_t> glyph_rows(std::string_view utf8) {
    (void)utf8;
    return {};
  }
  // A counter that grows whenever the program did something a user or a file could
  // notice: a changed byte of display memory, a palette or cursor change, a tone, a file
  // write. Two equal readings around a poll mean the program sat idle in between.
  virtual uint64_t activity() const = 0;
};

// The pointer as the host last saw it. Positions are screen pixels (0..639, 0..479).
struct Pointer {
  int x = 0, y = 0;
  uint16_t buttons = 0;          // bit 0 left, bit 1 right
  uint32_t presses[2] = {0, 0};  // presses since start: [0] left, [1] right
  int press_x[2] = {0, 0};       // where the last press of each button happened
  int press_y[2] = {0, 0};
  uint32_t moves = 0;  // grows with every position change made by the user
};

// A host owns the devices it opened (a window, a speaker, a log): it is not copied.
class Host {
 public:
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  virtual ~Host() = default;

  // Called once by the platform at boot, before any other call.
  virtual void attach(FrameSource* source) = 0;
  // Installed by the program: called when the user closes the window (the headless
  // `close` command does the same). This is the one call from the host up into the
  // program. The handler runs inside service() or sleep_ms(), at whatever point of the
  // program the close came, and does not return: it ends the program (through
  // shutdown() and the process exit). A host with no handler installed ends with 0.
  virtual void set_close_handler(void (*handler)()) = 0;

  // Whether a mouse driver is present (the headless `nomouse` command says no).
  virtual bool mouse_installed() const = 0;

  // Microseconds since start (virtual in the headless host).
  virtual uint64_t now_us() = 0;
  // The DOS delay: presents a pending frame first, then waits.
  virtual void sleep_ms(uint32_t ms) = 0;

  // Called on every call into the mouse driver. Cheap when nothing is due; here the
  // headless clock advances, script events are applied, frames are presented, and an
  // idle program (FrameSource::activity unchanged since the last call) may be made to
  // wait for input.
  virtual void service() = 0;
  virtual const Pointer& pointer() const = 0;
  // The program moved the cursor (driver function 4): the host pointer follows, and the
  // motion this causes is not reported as a move.
  virtual void warp_pointer(int x, int y) = 0;

  // PC speaker.
  virtual void tone_on(uint32_t freq_hz) = 0;
  virtual void tone_off() = 0;

  // A short text for the user (UTF-8, Portuguese) on what became of something the program
  // did, told at the moment it happens: a data file saved, interrupted, not saved, or
  // one the viewer cannot show. The screen stays as it is: a host shows it beside it.
  virtual void notice(std::string_view utf8) { (void)utf8; }

  // The program has closed a file it may have written (dos::sync). A host that keeps
  // the files somewhere other than the disk (the browser's store) saves them now.
  virtual void sync_files() {}

  // The program ends with `code`: the tone stops, the log gets its last line, the window
  // closes (no last frame is shown). The caller then ends the process. Calls after the
  // first do nothing.
  virtual void shutdown(int code) = 0;

  // The program is about to read or write a whole file (the DOS runtime asks a file's
  // length): work that may take long without a call into the mouse driver. The
  // headless host checks its real-time limit here.
  virtual void file_access() {}
};

// Picks the host for this run: the headless host when FRACTAIS_SCRIPT names a script,
// the SDL window otherwise; the web page in the browser build. This is where a host that
// cannot start ends the process, with a message on standard error: a bad script with code
// 64, a log that cannot be written with 73, a missing display with code 1.
std::unique_ptr<Host> make_host_from_environment();

}  // namespace host
