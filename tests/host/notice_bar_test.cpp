/*
 * Checks where a one-line notice goes relative to the picture, and how its glyphs turn into
 * pixels. notice_bar takes the window height, the picture's rectangle and the number of
 * characters, and gives the bar, the text's start and the glyph scale. glyph_pixels is tested
 * separately, on two glyphs built by hand.
 */
#include "host/notice_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(NoticeBar, AcrossThePictureBelowItWhenThereIsRoomElseOverItsBottom) {
  struct Case {
    const char* name;
    int out_h;
    host::Viewport picture;
    int characters;
    host::Viewport bar;
    int text_x, text_y, scale;
  };
  // At scale s the bar is 14 * s high, the text starts 3 * s down and a character is 8 * s wide.
  // For 1366 x 768 s is 2: 31 characters take 496, so text_x = 171 + (1024 - 496) / 2 = 435.
  for (const Case& c : {
           Case{"1366 x 768 full screen",
                768,
                {171, 0, 1024, 768},
                31,
                {171, 740, 1024, 28},
                435,
                746,
                2},
           Case{"a band too low for the bar",
                1000,
                {0, 20, 1280, 960},
                10,
                {0, 952, 1280, 28},
                560,
                958,
                2},
           Case{"in the band below",
                1200,
                {0, 120, 1280, 960},
                10,
                {0, 1080, 1280, 28},
                560,
                1086,
                2},
           Case{"too long at the picture's scale",
                960,
                {0, 0, 1280, 960},
                100,
                {0, 946, 1280, 14},
                240,
                949,
                1},
           Case{"the smallest window", 480, {0, 0, 640, 480}, 59, {0, 466, 640, 14}, 84, 469, 1},
           Case{"longer than the picture, cut",
                480,
                {0, 0, 640, 480},
                100,
                {0, 466, 640, 14},
                -80,
                469,
                1},
           Case{
               "3840 x 2160", 2160, {480, 0, 2880, 2160}, 30, {480, 2090, 2880, 70}, 1320, 2105, 5},
       }) {
    SCOPED_TRACE(c.name);
    const host::NoticeBar n = host::notice_bar(c.out_h, c.picture, c.characters);
    EXPECT_EQ(n.bar.x, c.bar.x);
    EXPECT_EQ(n.bar.y, c.bar.y);
    EXPECT_EQ(n.bar.w, c.bar.w);
    EXPECT_EQ(n.bar.h, c.bar.h);
    EXPECT_EQ(n.text_x, c.text_x);
    EXPECT_EQ(n.text_y, c.text_y);
    EXPECT_EQ(n.glyph_scale, c.scale);
  }
}

TEST(NoticeBar, GlyphRowsBecomeARowOfGlyphsLeftmostPixelFromTheHighBit) {
  std::vector<uint8_t> rows(16, 0);
  for (int y = 0; y < 8; ++y) rows[y] = 0x80;  // the first glyph: its left column
  rows[8 + 7] = 0x01;                          // the second: its bottom right pixel
  const std::vector<uint32_t> p = host::glyph_pixels(rows, 1, 0);
  ASSERT_EQ(p.size(), 16u * 8u);
  std::vector<int> lit;
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i]) lit.push_back(int(i));
  // The input holds one whole glyph after the other, but the output is 16 pixels wide across both,
  // so the first glyph's left column falls on multiples of 16 and the second's last pixel on 7 *
  // 16 + 15 = 127.
  EXPECT_EQ(lit, (std::vector<int>{0, 16, 32, 48, 64, 80, 96, 112, 127}));
}

}  // namespace
