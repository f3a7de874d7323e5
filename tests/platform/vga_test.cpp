/*
 * Drives the emulated VGA adapter through its ports, its memory window and its pixel calls, then
 * compares the planes, registers and change counter with what the hardware rules give. The tests
 * share one adapter, reached through vga::adapter(), whose reference shows later writes at once.
 * Their expected values rely on blank planes and power-on registers at the start, so a case that
 * needs a clean screen midway calls vga::reset() itself.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/vga.h"
#include "tests/platform/booted.h"

namespace {

using Adapter = Booted;

// The index must go out first: it selects the register that the data port, one above, then writes.
void write_reg(uint16_t index_port, uint8_t index, uint8_t value) {
  vga::outportb(index_port, index);
  vga::outportb(uint16_t(index_port + 1), value);
}

TEST_F(Adapter, MapMaskChoosesWrittenPlanesAndReadMapTheReadPlane) {
  // Mask 0x05 is binary 0101, so the write reaches planes 0 and 2 and leaves 1 and 3 at zero.
  write_reg(0x3C4, 2, 0x05);
  vga::cpu_write(10, 0xAB);
  const vga::Adapter& a = vga::adapter();
  EXPECT_EQ(a.plane[0][10], 0xAB);
  EXPECT_EQ(a.plane[1][10], 0x00);
  EXPECT_EQ(a.plane[2][10], 0xAB);
  EXPECT_EQ(a.plane[3][10], 0x00);

  for (uint8_t p = 0; p < 4; ++p) {
    write_reg(0x3CE, 4, p);
    EXPECT_EQ(vga::cpu_read(10), a.plane[p][10]) << "plane " << int(p);
  }
  // Past the planes nothing is written and reads give 0.
  write_reg(0x3C4, 2, 0x0F);
  const uint64_t before = a.changes;
  vga::cpu_write(vga::kPlaneBytes, 0xFF);
  // cppcheck-suppress knownConditionTrueFalse ; a is the adapter cpu_write would change
  EXPECT_EQ(a.changes, before);
  EXPECT_EQ(vga::cpu_read(vga::kPlaneBytes), 0);
}

TEST_F(Adapter, ChangesCountOnlyRealChanges) {
  const vga::Adapter& a = vga::adapter();
  uint64_t c = a.changes;
  vga::cpu_write(0, 0x11);
  // The sum holds only while the map mask enables all four planes and byte 0 differs from 0x11 in
  // each.
  EXPECT_EQ(a.changes, c + 4);  // four planes changed
  c = a.changes;
  vga::cpu_write(0, 0x11);
  vga::set_pixel(3, 0, vga::get_pixel(3, 0));
  write_reg(0x3C4, 2, 0x0F);  // the power-on value again
  EXPECT_EQ(a.changes, c);
  vga::set_pixel(100, 100, 7);
  EXPECT_GT(a.changes, c);
}

TEST_F(Adapter, AttributeFlipFlopAndDacAutoIncrement) {
  vga::outportb(0x3C8, 1);
  // Three writes fill one entry as red, green, blue and move on to the next, so these six fill
  // entries 1 and 2.
  for (uint8_t v : {10, 20, 30, 40, 50, 60}) vga::outportb(0x3C9, v);
  const vga::Adapter& a = vga::adapter();
  EXPECT_EQ(a.dac[1][0], 10);
  EXPECT_EQ(a.dac[1][2], 30);
  EXPECT_EQ(a.dac[2][0], 40);
  EXPECT_EQ(a.dac[2][2], 60);

  vga::outportb(0x3C0, 7);    // leaves the flip-flop expecting data...
  (void)vga::inportb(0x3DA);  // ...until the status read resets it
  // Taken as an index again, 3 selects the register that the following 2 fills; without the reset
  // it would have landed in register 7.
  vga::outportb(0x3C0, 3);
  vga::outportb(0x3C0, 2);
  EXPECT_EQ(a.attr[3], 2);
  EXPECT_EQ(a.attr[7], 7);

  host::Rgb rgb[16];
  vga::palette_rgb(rgb);
  // Colour 3 now goes through attribute 3 to DAC entry 2, whose red is 40.
  EXPECT_EQ(rgb[3].r, 40 * 255 / 63 + 1);  // 161.9 rounds up
  EXPECT_EQ(rgb[1].b, 121);                // 30 * 255 / 63 = 121.4
}

TEST_F(Adapter, PaletteRounding) {
  const struct {
    uint8_t six, eight;
  } cases[] = {{0, 0}, {1, 4}, {31, 125}, {32, 130}, {62, 251}, {63, 255}};
  vga::outportb(0x3C8, 0);
  for (const auto& c : cases) {
    for (int k = 0; k < 3; ++k) vga::outportb(0x3C9, c.six);
    host::Rgb rgb[16];
    vga::palette_rgb(rgb);
    EXPECT_EQ(rgb[0].r, c.eight) << int(c.six);
    EXPECT_EQ(rgb[0].b, c.eight) << int(c.six);
    // The three writes moved on to entry 1; without going back, the next case would leave colour 0
    // unchanged.
    vga::outportb(0x3C8, 0);
  }
}

TEST_F(Adapter, ComposeTurnsPlanesIntoIndices) {
  vga::Adapter& a = vga::adapter();
  std::mt19937 gen(7);
  for (auto& plane : a.plane)
    for (uint8_t& b : plane) b = uint8_t(gen());
  // A small known pattern at the top left: pixel 0 has bit 0, pixel 7 bit 3, pixel 8 all.
  a.plane[0][0] = 0x80;
  a.plane[1][0] = 0x00;
  a.plane[2][0] = 0x00;
  a.plane[3][0] = 0x01;
  for (auto& plane : a.plane) plane[1] = 0x80;

  std::vector<uint8_t> px(host::kScreenPixels);
  vga::compose(px.data());
  EXPECT_EQ(px[0], 1);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[7], 8);
  EXPECT_EQ(px[8], 15);
  for (int y = 0; y < host::kScreenHeight; ++y) {
    for (int x = 0; x < host::kScreenWidth; ++x) {
      // Eight pixels share a byte, leftmost in bit 7: x 10, y 1 is byte 81, bit 5.
      const int off = y * 80 + x / 8, bit = 7 - x % 8;
      int want = 0;
      for (int p = 0; p < 4; ++p) want |= ((a.plane[p][off] >> bit) & 1) << p;
      ASSERT_EQ(px[y * host::kScreenWidth + x], want) << x << "," << y;
      ASSERT_EQ(vga::get_pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(Adapter, SpansAndPixelsStayInsideTheirBounds) {
  // Both ends are inclusive; the last two spans run off the screen and must be clipped, not
  // wrapped into a neighbouring row.
  const struct { int x0, x1; } spans[] = {{3, 5}, {3, 20}, {0, 639}, {8, 15}, {-4, 2}, {630, 700}};
  for (const auto& s : spans) {
    vga::reset();
    vga::fill_span(s.x0, s.x1, 200, 9);
    for (int x = 0; x < host::kScreenWidth; ++x) {
      const bool inside = x >= s.x0 && x <= s.x1;
      ASSERT_EQ(vga::get_pixel(x, 200), inside ? 9 : 0) << s.x0 << ".." << s.x1 << " x " << x;
      ASSERT_EQ(vga::get_pixel(x, 199), 0);
      ASSERT_EQ(vga::get_pixel(x, 201), 0);
    }
  }
  vga::reset();
  const uint64_t c = vga::adapter().changes;
  vga::set_pixel(-1, 0, 15);
  vga::set_pixel(640, 0, 15);
  vga::set_pixel(0, 480, 15);
  vga::fill_span(0, 639, -1, 15);
  EXPECT_EQ(vga::adapter().changes, c);
  EXPECT_EQ(vga::get_pixel(-1, 0), 0);
}

}  // namespace
