// Real-mode memory seen as segment:offset: the VGA window at A000h and blocks of the
// program's own data, each of which is given a segment of its own.
#include <cstddef>
#include <vector>

#include "platform/dos.h"
#include "platform/vga.h"

namespace dos {
namespace {

// Segments of the VGA window: A000h:0000 is byte 0 of the planes.
constexpr uint16_t kVgaFirstSegment = 0xA000, kVgaLastSegment = 0xAFFF;
constexpr uint32_t kVgaBase = 0xA0000;
// Registered blocks get segments 1000h, 1001h, ... in the order they are registered;
// offsets run from 0 to the block's size - 1 (at most 64 KiB).
constexpr uint16_t kFirstBlockSegment = 0x1000;
constexpr uint32_t kMaxBlockBytes = 0x10000;

struct Block {
  const uint8_t* base;
  uint32_t bytes;
};
std::vector<Block> blocks;

bool is_vga(uint16_t seg) { return seg >= kVgaFirstSegment && seg <= kVgaLastSegment; }

uint32_t vga_offset(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off - kVgaBase; }

const Block* block_of(uint16_t seg) {
  const uint32_t n = uint32_t(seg) - kFirstBlockSegment;
  if (seg < kFirstBlockSegment || n >= blocks.size()) return nullptr;
  return &blocks[n];
}

}  // namespace

FarAddress far_address(const void* base, uint32_t bytes, const void* p) {
  const auto* b = static_cast<const uint8_t*>(base);
  if (bytes > kMaxBlockBytes) bytes = kMaxBlockBytes;
  size_t n = 0;
  while (n < blocks.size() && blocks[n].base != b) ++n;
  if (n == blocks.size()) blocks.push_back({b, bytes});
  if (blocks[n].bytes < bytes) blocks[n].bytes = bytes;
  const auto* q = static_cast<const uint8_t*>(p);
  if (q < b || q >= b + blocks[n].bytes) return {0, 0};
  return {uint16_t(kFirstBlockSegment + n), uint16_t(q - b)};
}

const uint8_t* far_resolve(uint16_t seg, uint16_t off, uint32_t bytes) {
  const Block* blk = block_of(seg);
  if (blk == nullptr || uint32_t(off) + bytes > blk->bytes) return nullptr;
  return blk->base + off;
}

const uint8_t* far_resolve(uint16_t seg, uint16_t off) { return far_resolve(seg, off, 1); }

// Registered blocks are the program's own writable data.
void pokeb(uint16_t seg, uint16_t off, uint8_t value) {
  if (is_vga(seg)) {
    vga::cpu_write(vga_offset(seg, off), value);
  } else if (const uint8_t* p = far_resolve(seg, off)) {
    *const_cast<uint8_t*>(p) = value;
  }
}

uint8_t peekb(uint16_t seg, uint16_t off) {
  if (is_vga(seg)) return vga::cpu_read(vga_offset(seg, off));
  const uint8_t* p = far_resolve(seg, off);
  return p ? *p : 0;
}

}  // namespace dos
