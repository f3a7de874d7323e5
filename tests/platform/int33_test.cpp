#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/font8x8.h"
#include "platform/int33.h"
#include "platform/vga.h"
#include "tests/platform/booted.h"

namespace {

class Driver : public Booted {
 protected:
  void SetUp() override {
    Booted::SetUp();
    mouse(0);
  }
  const int33::State& st() { return int33::state(); }
};

TEST_F(Driver, ResetReportsTwoButtonsAndRestoresDefaults) {
  mouse(7, 0, 10, 20);
  mouse(1);
  host.move(15, 15);
  const dos::REGPACK r = mouse(0);
  EXPECT_EQ(r.r_ax, 0xFFFF);
  EXPECT_EQ(r.r_bx, 2);
  EXPECT_EQ(st().show_counter, -1);
  EXPECT_EQ(st().min_x, 0);
  EXPECT_EQ(st().max_x, 639);
  EXPECT_EQ(st().max_y, 479);
  const dos::REGPACK s = mouse(3);
  EXPECT_EQ(s.r_cx, 320);
  EXPECT_EQ(s.r_dx, 240);
}

TEST_F(Driver, WithoutDriverResetGivesZeroAndNothingElseActs) {
  host.installed = false;
  platform::boot(host);
  EXPECT_EQ(mouse(0).r_ax, 0);
  mouse(1);
  EXPECT_NE(st().show_counter, 0);
  const dos::REGPACK r = mouse(3, 0x1234, 0x5678, 0x9ABC);
  EXPECT_EQ(r.r_bx, 0x1234);
  EXPECT_EQ(r.r_cx, 0x5678);
  EXPECT_EQ(host.warps, 0);
}

TEST_F(Driver, EveryCallServicesTheHost) {
  const uint64_t before = host.services;
  for (uint16_t f : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15}) mouse(f);
  EXPECT_EQ(host.services, before + 10);
}

TEST_F(Driver, ShowHideCounter) {
  mouse(2);  // -2
  mouse(1);  // -1
  EXPECT_EQ(st().show_counter, -1);
  mouse(1);  // 0: shown
  mouse(1);  // stays 0
  EXPECT_EQ(st().show_counter, 0);
  mouse(2);  // one hide hides again
  EXPECT_EQ(st().show_counter, -1);
}

TEST_F(Driver, RangesSwapAndConfineThePosition) {
  mouse(7, 0, 600, 400);  // given max first
  mouse(8, 0, 300, 250);
  EXPECT_EQ(st().min_x, 400);
  EXPECT_EQ(st().max_x, 600);
  EXPECT_EQ(st().min_y, 250);
  EXPECT_EQ(st().max_y, 300);
  dos::REGPACK r = mouse(3);  // (320, 240) pulled into the box
  EXPECT_EQ(r.r_cx, 400);
  EXPECT_EQ(r.r_dx, 250);

  mouse(4, 0, 1000, uint16_t(-5));  // bounds are inclusive
  r = mouse(3);
  EXPECT_EQ(r.r_cx, 600);
  EXPECT_EQ(r.r_dx, 250);
  EXPECT_EQ(host.p.x, 600);  // the host pointer follows the clamped position
  EXPECT_EQ(host.p.y, 250);
  EXPECT_EQ(host.warps, 1);
}

TEST_F(Driver, FollowsHostMovesOnly) {
  host.move(700, 10);
  mouse(8, 0, 20, 100);
  dos::REGPACK r = mouse(3);
  EXPECT_EQ(r.r_cx, 639);
  EXPECT_EQ(r.r_dx, 20);
  // A position set by the program holds until the user moves again.
  host.p.x = 5;  // not a move
  mouse(4, 0, 100, 50);
  r = mouse(3);
  EXPECT_EQ(r.r_cx, 100);
  EXPECT_EQ(r.r_dx, 50);
  host.move(30, 40);
  r = mouse(3);
  EXPECT_EQ(r.r_cx, 30);
  EXPECT_EQ(r.r_dx, 40);
}

TEST_F(Driver, ButtonsAndPressInformation) {
  host.move(10, 20);
  host.press(0);
  host.release(0);
  host.move(30, 40);
  host.press(0);
  host.press(1);
  EXPECT_EQ(mouse(3).r_bx, 3);

  dos::REGPACK r = mouse(5, 0);
  EXPECT_EQ(r.r_ax, 3);
  EXPECT_EQ(r.r_bx, 2);  // two left presses since reset
  EXPECT_EQ(r.r_cx, 30);
  EXPECT_EQ(r.r_dx, 40);
  r = mouse(5, 0);
  EXPECT_EQ(r.r_bx, 0);  // none since the last call; the last position is kept
  EXPECT_EQ(r.r_cx, 30);
  EXPECT_EQ(mouse(5, 1).r_bx, 1);

  // Presses before a reset are not counted after it.
  host.press(1);
  mouse(0);
  EXPECT_EQ(mouse(5, 1).r_bx, 0);
}

// Rows of a cursor that show each case of the AND/XOR rule in its first four pixels:
// screen 1 cursor 0 keeps, 0 0 black, 0 1 white (15), 1 1 inverts; the rest keep.
uint16_t rule_shape[32];

void select_rule_shape(int hot_x, int hot_y) {
  for (int i = 0; i < 16; ++i) {
    rule_shape[i] = 0x9FFF;       // 1 0 0 1 1 1 ...
    rule_shape[16 + i] = 0x3000;  // 0 0 1 1 0 0 ...
  }
  const dos::FarAddress a = dos::far_address(rule_shape, sizeof rule_shape, rule_shape);
  dos::REGPACK r{};
  r.r_ax = 9;
  r.r_bx = uint16_t(hot_x);
  r.r_cx = uint16_t(hot_y);
  r.r_es = a.seg;
  r.r_dx = a.off;
  dos::intr(0x33, &r);
}

TEST_F(Driver, CursorCompositesWithTheAndXorRuleAndClips) {
  select_rule_shape(1, 2);
  EXPECT_EQ(st().hot_x, 1);
  EXPECT_EQ(st().hot_y, 2);
  EXPECT_EQ(st().screen_mask[5], 0x9FFF);

  std::vector<uint8_t> px(host::kScreenPixels, 6);
  mouse(4, 0, 101, 52);
  int33::composite_cursor(px.data());  // hidden: nothing drawn
  EXPECT_EQ(px[50 * 640 + 100], 6);

  mouse(1);
  int33::composite_cursor(px.data());
  const uint8_t* row = &px[50 * 640 + 100];
  EXPECT_EQ(row[0], 6);
  EXPECT_EQ(row[1], 0);
  EXPECT_EQ(row[2], 15);
  EXPECT_EQ(row[3], 6 ^ 15);
  EXPECT_EQ(row[4], 6);
  EXPECT_EQ(px[49 * 640 + 101], 6);  // above the cursor
  EXPECT_EQ(px[66 * 640 + 101], 6);  // below its 16 rows
  EXPECT_EQ(px[65 * 640 + 101], 0);

  // At the corners the cursor is clipped to the screen.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 479}}) {
    std::vector<uint8_t> frame(host::kScreenPixels, 6);
    mouse(4, 0, uint16_t(x), uint16_t(y));
    int33::composite_cursor(frame.data());
    EXPECT_EQ(frame[y * 640 + x], 0) << x;  // column 1 of the shape, black
  }
}

TEST_F(Driver, ShapeNeedsAWholeRegisteredTable) {
  const uint16_t before = st().screen_mask[0];
  dos::REGPACK r{};
  r.r_ax = 9;
  r.r_es = 0x0042;  // no block there
  dos::intr(0x33, &r);
  EXPECT_EQ(st().screen_mask[0], before);

  static uint16_t short_table[8] = {0};
  const dos::FarAddress a = dos::far_address(short_table, sizeof short_table, short_table);
  r.r_es = a.seg;
  r.r_dx = a.off;
  dos::intr(0x33, &r);
  EXPECT_EQ(st().screen_mask[0], before);
}

TEST_F(Driver, ActivityCountsWhatAUserCouldSee) {
  host::FrameSource* src = host.source();
  ASSERT_NE(src, nullptr);
  uint64_t a = src->activity();
  for (int i = 0; i < 3; ++i) mouse(3);
  mouse(2);  // hidden further: not visible
  mouse(1);
  // cppcheck-suppress knownConditionTrueFalse ; mouse() changes what activity() counts
  EXPECT_EQ(src->activity(), a);
  mouse(1);
  // cppcheck-suppress knownConditionTrueFalse ; the same
  EXPECT_GT(src->activity(), a);  // shown
  a = src->activity();
  host.move(10, 10);
  mouse(3);
  EXPECT_GT(src->activity(), a);  // moved
  a = src->activity();
  select_rule_shape(0, 0);
  EXPECT_GT(src->activity(), a);  // new shape
  a = src->activity();
  select_rule_shape(0, 0);
  EXPECT_EQ(src->activity(), a);  // the same shape again
}

TEST_F(Driver, FrameSourceComposesWithAndWithoutCursor) {
  host::FrameSource* src = host.source();
  for (int y = 230; y < 260; ++y) vga::fill_span(300, 340, y, 5);
  mouse(1);  // the driver's arrow, tip at (320, 240)
  std::vector<uint8_t> plain(host::kScreenPixels), shown(host::kScreenPixels);
  src->compose(plain.data(), false);
  src->compose(shown.data(), true);
  EXPECT_EQ(plain[240 * 640 + 320], 5);
  EXPECT_EQ(shown[240 * 640 + 320], 0);   // outline
  EXPECT_EQ(shown[241 * 640 + 321], 15);  // body
  EXPECT_EQ(shown[240 * 640 + 322], 5);   // beside the tip
  EXPECT_EQ(shown[239 * 640 + 320], 5);
}

}  // namespace

TEST_F(Driver, FrameSourceGivesATextInTheFontsGlyphs) {
  host::FrameSource* src = host.source();
  const std::vector<uint8_t> rows = src->glyph_rows("Aç€");
  ASSERT_EQ(rows.size(), 3u * 8u);
  const unsigned char codes[] = {'A', 0x87, '?'};  // ç is 87h; the euro is not in the set
  for (int c = 0; c < 3; ++c)
    EXPECT_TRUE(
        std::equal(rows.begin() + 8 * c, rows.begin() + 8 * c + 8, font8x8::glyph(codes[c])))
        << c;
}
