/*
 * Checks, from tables of sizes, how a 640 by 480 screen is fitted into a window and how points
 * convert between the two. letterbox gives the picture's rectangle, sharp_scale decides the
 * enlargement from that rectangle, and window_to_screen and screen_to_window use it to map points
 * each way. The last test runs both mappings as a round trip.
 */
#include "host/letterbox.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host.h"

namespace {

TEST(Letterbox, IntegerScaleThatFitsTheDesktop) {
  struct Case {
    int w, h, scale;
  };
  // The smaller whole ratio wins: 1920 / 640 = 3 and 1080 / 480 = 2 give 2. The result stays at 1
  // even for a 0 x 0 window.
  for (Case c : {Case{1280, 960, 2}, Case{1920, 1080, 2}, Case{1279, 960, 1}, Case{1280, 959, 1},
                 Case{2560, 1440, 3}, Case{3840, 2160, 4}, Case{600, 400, 1}, Case{0, 0, 1}})
    EXPECT_EQ(host::integer_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(Letterbox, LargestFourByThreeAreaCentredOnBlackAndHowItIsEnlarged) {
  struct Case {
    int w, h;
    host::Viewport v;
    int enlarge;
    bool exact;
  };
  // Sizes and offsets round down: 1919 x 1079 gives a width of 1079 * 4 / 3 = 1438 and x = (1919 -
  // 1438) / 2 = 240. The enlargement rounds up, 1440 / 640 = 2.25 to 3, and exact needs a whole
  // multiple.
  for (Case c :
       {Case{640, 480, {0, 0, 640, 480}, 1, true}, Case{1280, 960, {0, 0, 1280, 960}, 2, true},
        Case{1600, 1200, {0, 0, 1600, 1200}, 3, false},
        Case{1366, 768, {171, 0, 1024, 768}, 2, false},
        Case{1920, 1080, {240, 0, 1440, 1080}, 3, false},
        Case{3840, 2160, {480, 0, 2880, 2160}, 5, false},
        Case{2560, 1920, {0, 0, 2560, 1920}, 4, true}, Case{900, 700, {0, 12, 900, 675}, 2, false},
        Case{1919, 1079, {240, 0, 1438, 1079}, 3, false},
        Case{1279, 2000, {0, 520, 1279, 959}, 2, false}, Case{641, 480, {0, 0, 640, 480}, 1, true},
        Case{1280, 1000, {0, 20, 1280, 960}, 2, true},
        // Below the smallest size: the whole picture, shrunk to 4:3.
        Case{320, 480, {0, 120, 320, 240}, 1, false}, Case{639, 479, {0, 0, 638, 479}, 1, false},
        Case{1, 1, {0, 0, 1, 1}, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    host::Viewport v = host::letterbox(c.w, c.h);
    EXPECT_EQ(v.x, c.v.x);
    EXPECT_EQ(v.y, c.v.y);
    EXPECT_EQ(v.w, c.v.w);
    EXPECT_EQ(v.h, c.v.h);
    host::Sharp s = host::sharp_scale(v);
    EXPECT_EQ(s.enlarge, c.enlarge);
    EXPECT_EQ(s.exact, c.exact);
  }
}

TEST(Letterbox, WindowPositionsClampToThePictureEdge) {
  host::Viewport v{320, 60, 1280, 960};  // 2× in a 1920 × 1080 window
  struct Case {
    int wx, wy, sx, sy;
    bool inside;
  };
  for (Case c :
       {Case{320, 60, 0, 0, true}, Case{960, 540, 320, 240, true}, Case{1599, 1019, 639, 479, true},
        Case{319, 500, 0, 220, false}, Case{1600, 60, 639, 0, false}, Case{-5, -5, 0, 0, false},
        Case{1900, 2000, 639, 479, false}}) {
    // (319, 500) is one pixel left of the picture: x clamps to 0 while y still maps, (500 - 60) /
    // 2 = 220.
    host::ScreenPoint s = host::window_to_screen(v, c.wx, c.wy);
    EXPECT_EQ(s.x, c.sx) << c.wx << "," << c.wy;
    EXPECT_EQ(s.y, c.sy) << c.wx << "," << c.wy;
    EXPECT_EQ(s.inside, c.inside) << c.wx << "," << c.wy;
  }
}

// A warp lands where the motion it causes maps back to the same pixel, at every scale.
TEST(Letterbox, WarpTargetMapsBackToItsPixel) {
  for (host::Viewport v :
       {host::letterbox(640, 480), host::letterbox(1280, 960), host::letterbox(1000, 700),
        host::letterbox(1366, 768), host::letterbox(333, 250)}) {
    for (int sx = 0; sx < host::kScreenWidth; ++sx) {
      int sy = sx * host::kScreenHeight / host::kScreenWidth;
      int wx = 0, wy = 0;
      host::screen_to_window(v, sx, sy, &wx, &wy);
      host::ScreenPoint s = host::window_to_screen(v, wx, wy);
      // In a narrower picture several screen columns share one window pixel, so the way back
      // cannot return each of them and only inside is checked.
      if (v.w >= host::kScreenWidth) {
        ASSERT_EQ(s.x, sx) << "viewport width " << v.w;
        ASSERT_EQ(s.y, sy) << "viewport width " << v.w;
      }
      ASSERT_TRUE(s.inside);
    }
  }
}

}  // namespace
