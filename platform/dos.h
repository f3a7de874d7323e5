// The DOS runtime pieces the program relies on, emulated over the host.
//
// Integers are 16-bit where the DOS compiler's `int` was. Everything here lives in the
// namespace `dos`, since glibc has functions of its own called getw and putw.
#pragma once

#include <cstdint>
#include <cstdio>

namespace host {
class Host;
}

namespace dos {

// Register record of the software-interrupt call.
struct REGPACK {
  uint16_t r_ax, r_bx, r_cx, r_dx, r_bp, r_si, r_di, r_ds, r_es, r_flags;
};

}  // namespace dos

namespace int33 {
inline void call(dos::REGPACK& r);
}

namespace dos {

// Software interrupt `intno` with the registers of `r`, results read back into `r`.
// Only 33h (the mouse driver, platform/int33.h) is wired; other numbers do nothing.
inline void intr(int intno, REGPACK* r) {
  if (intno == 0x33) int33::call(*r);
}

// Decimal (or other radix 2..36) text of the 16-bit `value`; a minus sign only in radix
// 10. Returns `buf`.
char* itoa(int16_t value, char* buf, int radix);

// 16-bit little-endian words on a binary stream. putw gives back `w`, or -1 when a byte
// could not be written; getw gives the word, or -1 when either byte is missing.
// putw is inline: a renderer writes a word for every point.
inline int16_t putw(int16_t w, FILE* fp);
int16_t getw(FILE* fp);

// Length in bytes of the open file behind handle `fd` (fileno), -1 on error.
int32_t filelength(int fd);

// Millisecond wait; speaker tone on and off.
void delay(unsigned ms);
void sound(unsigned freq_hz);
void nosound();

// Text console after graphics mode: colour 0..15 for the following cprintf output.
// ANSI colour sequences are used only when standard output is a terminal.
void textcolor(int colour);
int cprintf(const char* format, ...);

// I/O ports of the emulated adapter (platform/vga.h lists the registers).
void outportb(uint16_t port, uint8_t value);
uint8_t inportb(uint16_t port);

// Real-mode memory as segment:offset. Segment A000h..AFFFh is the VGA window;
// blocks of the program's own data can be given a segment with far_register (the mouse
// module passes its cursor table to the driver so, in ES:DX).
void pokeb(uint16_t seg, uint16_t off, uint8_t value);
uint8_t peekb(uint16_t seg, uint16_t off);
struct FarAddress {
  uint16_t seg, off;
};
// Gives `p` (inside a registered block) its segment:offset; registers the block of
// `bytes` bytes at `base` first when needed.
FarAddress far_address(const void* base, uint32_t bytes, const void* p);
// The byte at seg:off in a registered block, or nullptr.
const uint8_t* far_resolve(uint16_t seg, uint16_t off);
// As above, but only when the block holds `bytes` bytes from seg:off on.
const uint8_t* far_resolve(uint16_t seg, uint16_t off, uint32_t bytes);

// Hands the files closed so far to the host's store (a no-op on a disk).
void sync();

// Tells the user, beside the screen, what became of a file (host::Host::notice).
void notice(const char* utf8);

// Ends the program: the host shuts down (logging the exit in the headless host), open
// streams are flushed, the process exits with `code`.
[[noreturn]] void exit(int code);

}  // namespace dos

namespace platform {

// Wires the emulated PC to `h`: the display becomes the host's frame source. Called once
// by the program's start before anything else of the platform.
void boot(host::Host& h);

namespace detail {
// The host the platform runs on: a quiet stand-in until boot. The only record of it.
extern host::Host* the_host;
extern uint64_t noted;
}  // namespace detail
inline host::Host& current_host() { return *detail::the_host; }
// Counts something the user or a file can notice (see host::FrameSource::activity).
inline void note_activity() { ++detail::noted; }

}  // namespace platform

namespace dos {

// Words go low byte first. The program has one thread, so the streams are used without
// their locks.
inline int16_t putw(int16_t w, FILE* fp) {
  platform::note_activity();
  const uint16_t u = uint16_t(w);
  if (putc_unlocked(u & 0xFF, fp) == EOF || putc_unlocked(u >> 8, fp) == EOF) return -1;
  return w;
}

}  // namespace dos

// The driver's status read is inline, so its definition comes with every use of intr.
#include "platform/int33.h"
