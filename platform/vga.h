// The VGA adapter in its 640 x 480, 16-colour planar mode.
//
// Display memory: four bit planes of 80 bytes x 480 lines. Byte b of line r of plane p
// holds bit p of the colour index of pixels 8b..8b+7 of that line, the leftmost pixel in
// the most significant bit. The CPU sees them at A000h:0000 + 80r + b.
//
// Registers (index port, index, data port):
//   | register                          | ports        | effect                              |
//   | sequencer Map Mask                | 3C4h/2, 3C5h | bits 0..3: planes a CPU write changes |
//   | graphics controller Read Map Sel. | 3CEh/4, 3CFh | bits 0..1: plane a CPU read returns |
//   | attribute palette 0..15           | 3C0h (index then data, flip-flop) | entry -> DAC register |
//   | DAC write index / data            | 3C8h, 3C9h   | red, green, blue, 6 bits each, then next |
//   | DAC read index                    | 3C7h (then reads of 3C9h) | as the write side          |
//   | input status 1 (read only)        | 3DAh         | a read resets the 3C0h flip-flop    |
// Write mode 0 with all bit-mask bits set and no set/reset: a CPU write puts the byte
// unchanged into every plane the Map Mask enables.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace vga {

constexpr int kBytesPerLine = 80;
constexpr int kLines = 480;
constexpr int kPlaneBytes = kBytesPerLine * kLines;  // 38,400

struct Adapter {
  uint8_t plane[4][kPlaneBytes];
  uint8_t seq_index, map_mask;  // power-on: 0, 0Fh
  uint8_t gc_index, read_map;   // power-on: 0, 0
  bool attr_expect_index;       // the 3C0h flip-flop
  uint8_t attr_index;
  uint8_t attr[16];  // palette entry -> DAC register
  uint8_t dac_index, dac_component;
  uint8_t dac_read_index, dac_read_component;
  uint8_t dac[256][3];  // 6-bit intensities
  uint64_t changes;     // grows with every byte or register that changes value
};

namespace detail {
extern Adapter the_adapter;
}

inline Adapter& adapter() { return detail::the_adapter; }
// Back to power-on state: planes 0, Map Mask 0Fh, Read Map 0, attribute i -> i, DAC 0.
void reset();

void outportb(uint16_t port, uint8_t value);
uint8_t inportb(uint16_t port);

// CPU access to byte `offset` (0..kPlaneBytes-1) of the A000h window; offsets past the
// planes are ignored on write and read as 0.
void cpu_write(uint32_t offset, uint8_t value);
uint8_t cpu_read(uint32_t offset);

// Pixel access for the graphics library, clipped to the screen.
uint8_t get_pixel(int x, int y);
inline void set_pixel(int x, int y, uint8_t colour);
// Sets pixels x0..x1 (inclusive, already clipped) of line y to `colour`.
void fill_span(int x0, int x1, int y, uint8_t colour);

// Planes to colour indices, kScreenPixels bytes.
void compose(uint8_t* indices);
// Colour of palette entry i: DAC[attr[i]], each component v*255/63 rounded.
void palette_rgb(host::Rgb out[16]);
// The colour of a DAC register holding these 6-bit red, green and blue, as palette_rgb
// gives it.
host::Rgb dac_rgb(const uint8_t dac[3]);

namespace detail {

// Sets the bits of `mask` in byte `offset` of every plane to the bits of `colour`. The
// planes that change are counted once at the end: a pixel is drawn for every point of a
// rendering, so this stays a few branch-free instructions, inline.
inline void put_masked(int offset, uint8_t mask, uint8_t colour) {
  unsigned changed = 0;
#pragma GCC unroll 4
  for (int p = 0; p < 4; ++p) {
    uint8_t& byte = the_adapter.plane[p][offset];
    const uint8_t fill = uint8_t(-int((colour >> p) & 1));  // 00h or FFh
    const uint8_t diff = uint8_t((byte ^ fill) & mask);     // the bits that flip
    changed += diff != 0;
    byte ^= diff;
  }
  the_adapter.changes += changed;
}

}  // namespace detail

inline void set_pixel(int x, int y, uint8_t colour) {
  if (unsigned(x) >= unsigned(host::kScreenWidth) || unsigned(y) >= unsigned(kLines)) return;
  // cppcheck-suppress shiftNegativeLHS ; x is on the screen here, not negative
  detail::put_masked(y * kBytesPerLine + (x >> 3), uint8_t(0x80u >> (x & 7)), colour);
}

}  // namespace vga
