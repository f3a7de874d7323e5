// The VGA adapter: display memory in four planes and the few registers the program uses.
#include "platform/vga.h"

#include <array>
#include <cstring>

namespace vga {

Adapter detail::the_adapter;
using detail::the_adapter;

namespace {

// Stores `value` into `slot`, counting it as a change only when the value differs.
inline void store(uint8_t& slot, uint8_t value) {
  if (slot != value) {
    slot = value;
    ++the_adapter.changes;
  }
}

// expand[p][b]: the eight pixels of plane byte b as colour-index bytes holding bit p,
// leftmost pixel (most significant bit) first in memory.
using ExpandTable = std::array<std::array<uint64_t, 256>, 4>;

ExpandTable build_expand_table() {
  ExpandTable t{};
  for (int p = 0; p < 4; ++p) {
    for (int b = 0; b < 256; ++b) {
      uint8_t px[8];
      for (int k = 0; k < 8; ++k) px[k] = uint8_t(((b >> (7 - k)) & 1) << p);
      std::memcpy(&t[p][b], px, 8);
    }
  }
  return t;
}

const ExpandTable expand = build_expand_table();

// Sequencer and graphics-controller register numbers used here.
constexpr uint8_t kSeqMapMask = 2;
constexpr uint8_t kGcReadMapSelect = 4;

}  // namespace

void reset() {
  Adapter& a = the_adapter;
  std::memset(a.plane, 0, sizeof a.plane);
  a.seq_index = 0;
  a.map_mask = 0x0F;
  a.gc_index = 0;
  a.read_map = 0;
  a.attr_expect_index = true;
  a.attr_index = 0;
  for (int i = 0; i < 16; ++i) a.attr[i] = uint8_t(i);
  a.dac_index = a.dac_component = 0;
  a.dac_read_index = a.dac_read_component = 0;
  std::memset(a.dac, 0, sizeof a.dac);
  ++a.changes;  // the counter only grows, across resets too
}

// Ports:
//   | port | write                              | read                          |
//   | 3C0h | attribute index, then data (toggles)| -                             |
//   | 3C4h | sequencer index                    | sequencer index               |
//   | 3C5h | sequencer data (index 2: Map Mask) | Map Mask when index is 2      |
//   | 3C7h | DAC read index (component to red)  | -                             |
//   | 3C8h | DAC write index (component to red) | DAC write index               |
//   | 3C9h | DAC data, auto-increment           | DAC data at the read index    |
//   | 3CEh | graphics-controller index          | graphics-controller index     |
//   | 3CFh | GC data (index 4: Read Map Select) | Read Map Select when index 4  |
//   | 3DAh | -                                  | status; resets the 3C0h toggle|
void outportb(uint16_t port, uint8_t value) {
  Adapter& a = the_adapter;
  switch (port) {
    case 0x3C0:
      if (a.attr_expect_index) {
        a.attr_index = value & 0x1F;
      } else if (a.attr_index < 16) {
        store(a.attr[a.attr_index], value & 0x3F);
      }
      a.attr_expect_index = !a.attr_expect_index;
      break;
    case 0x3C4:
      a.seq_index = value;
      break;
    case 0x3C5:
      if (a.seq_index == kSeqMapMask) store(a.map_mask, value & 0x0F);
      break;
    case 0x3C7:
      a.dac_read_index = value;
      a.dac_read_component = 0;
      break;
    case 0x3C8:
      a.dac_index = value;
      a.dac_component = 0;
      break;
    case 0x3C9:
      store(a.dac[a.dac_index][a.dac_component], value & 0x3F);
      if (++a.dac_component == 3) {
        a.dac_component = 0;
        ++a.dac_index;  // wraps from 255 to 0
      }
      break;
    case 0x3CE:
      a.gc_index = value;
      break;
    case 0x3CF:
      if (a.gc_index == kGcReadMapSelect) store(a.read_map, value & 0x03);
      break;
    default:
      break;
  }
}

uint8_t inportb(uint16_t port) {
  Adapter& a = the_adapter;
  switch (port) {
    case 0x3C4:
      return a.seq_index;
    case 0x3C5:
      return a.seq_index == kSeqMapMask ? a.map_mask : 0;
    case 0x3C8:
      return a.dac_index;
    case 0x3C9: {
      uint8_t v = a.dac[a.dac_read_index][a.dac_read_component];
      if (++a.dac_read_component == 3) {
        a.dac_read_component = 0;
        ++a.dac_read_index;
      }
      return v;
    }
    case 0x3CE:
      return a.gc_index;
    case 0x3CF:
      return a.gc_index == kGcReadMapSelect ? a.read_map : 0;
    case 0x3DA:
      a.attr_expect_index = true;
      return 0;
    default:
      return 0;
  }
}

void cpu_write(uint32_t offset, uint8_t value) {
  if (offset >= uint32_t(kPlaneBytes)) return;
  Adapter& a = the_adapter;
  for (int p = 0; p < 4; ++p) {
    if (a.map_mask & (1u << p)) store(a.plane[p][offset], value);
  }
}

uint8_t cpu_read(uint32_t offset) {
  if (offset >= uint32_t(kPlaneBytes)) return 0;
  return the_adapter.plane[the_adapter.read_map & 3][offset];
}

uint8_t get_pixel(int x, int y) {
  if (x < 0 || x >= host::kScreenWidth || y < 0 || y >= kLines) return 0;
  const int offset = y * kBytesPerLine + (x >> 3);
  const int shift = 7 - (x & 7);
  uint8_t colour = 0;
  for (int p = 0; p < 4; ++p) colour |= uint8_t(((the_adapter.plane[p][offset] >> shift) & 1) << p);
  return colour;
}

void fill_span(int x0, int x1, int y, uint8_t colour) {
  if (y < 0 || y >= kLines || x0 > x1) return;
  if (x0 < 0) x0 = 0;
  if (x1 >= host::kScreenWidth) x1 = host::kScreenWidth - 1;
  const int line = y * kBytesPerLine;
  const int b0 = x0 >> 3, b1 = x1 >> 3;
  const uint8_t head = uint8_t(0xFFu >> (x0 & 7));
  const uint8_t tail = uint8_t(0xFFu << (7 - (x1 & 7)));
  if (b0 == b1) {
    detail::put_masked(line + b0, uint8_t(head & tail), colour);
    return;
  }
  detail::put_masked(line + b0, head, colour);
  for (int b = b0 + 1; b < b1; ++b) detail::put_masked(line + b, 0xFF, colour);
  detail::put_masked(line + b1, tail, colour);
}

void compose(uint8_t* indices) {
  const Adapter& a = the_adapter;
  for (int i = 0; i < kPlaneBytes; ++i) {
    const uint64_t eight = expand[0][a.plane[0][i]] | expand[1][a.plane[1][i]] |
                           expand[2][a.plane[2][i]] | expand[3][a.plane[3][i]];
    std::memcpy(indices + 8 * i, &eight, 8);
  }
}

host::Rgb dac_rgb(const uint8_t dac[3]) {
  auto to8 = [](uint8_t v) { return uint8_t((unsigned(v & 0x3F) * 255 + 31) / 63); };
  return {to8(dac[0]), to8(dac[1]), to8(dac[2])};
}

void palette_rgb(host::Rgb out[16]) {
  const Adapter& a = the_adapter;
  for (int i = 0; i < 16; ++i) out[i] = dac_rgb(a.dac[a.attr[i]]);
}

}  // namespace vga
