// The graphics operations on the emulated adapter: mode set, palette through the ports,
// text placement, outlines, filled boxes, lines and pixels, all clipped to the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "devices/graphics.h"
#include "platform/font8x8.h"
#include "platform/vga.h"
#include "tests/devices/graphics_screen.h"

namespace {

// Draws through the graphics calls and reads the result back, pixel by pixel with getpixel or
// colour by colour from the adapter's palette. The fixture boots the machine and opens the mode
// before each test, so no drawing state passes from one test to another. Inside a test, the table
// loops share one screen, so each case repaints its background before drawing. Shapes are judged
// by a pixel count together with a bounding box, text by comparing the whole screen with the
// font's own bitmaps.
constexpr int kWidth = 640, kHeight = 480;

class Graphics : public GraphicsScreen {
 protected:
  // Writes spans straight to the adapter, so the background depends on neither bar nor the current
  // fill style.
  void fill_screen(int colour) {
    for (int y = 0; y < kHeight; ++y) vga::fill_span(0, kWidth - 1, y, uint8_t(colour));
  }
  host::Rgb entry(int i) {
    host::Rgb rgb[16];
    vga::palette_rgb(rgb);
    return rgb[i];
  }
};

void expect_rgb(host::Rgb got, int r, int g, int b, const char* what) {
  EXPECT_EQ(got.r, r) << what;
  EXPECT_EQ(got.g, g) << what;
  EXPECT_EQ(got.b, b) << what;
}

// Pixels of colour `colour`, and the box around them.
struct Painted {
  // The box starts inside out, so the first match sets all four sides. With no match it stays at
  // 640, 480, -1, -1, which the bar lying wholly off the screen expects.
  int count = 0;
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
};

Painted painted(int colour) {
  Painted p;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (int(getpixel(x, y)) != colour) continue;
      ++p.count;
      p.left = std::min(p.left, x), p.right = std::max(p.right, x);
      p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
    }
  }
  return p;
}

TEST_F(Graphics, ModeSetClearsTheScreenAndSetsTheDefaults) {
  // Leaves something for the second initgraph to clear; SetUp has already opened the mode once.
  fill_screen(9);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_EQ(painted(0).count, kWidth * kHeight);
  EXPECT_EQ(registerfarbgidriver(EGAVGA_driver), VGA);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getcolor(), 15);
  EXPECT_EQ(textwidth("abc"), 24);
  bar(0, 0, 3, 3);  // solid fill in the highest colour
  EXPECT_EQ(painted(15).count, 16);
  // The mode's sixteen colours: entry 6 shows colour register 20 (brown), 8 register 56.
  expect_rgb(entry(1), 0, 0, 170, "blue");
  expect_rgb(entry(6), 170, 85, 0, "brown");
  expect_rgb(entry(8), 85, 85, 85, "dark grey");
  expect_rgb(entry(15), 255, 255, 255, "white");
}

TEST_F(Graphics, PaletteEntriesSelectColourRegisters) {
  // Before the mapping, colour register 6 is not what entry 6 shows; register 63 is.
  setrgbpalette(6, 63, 0, 0);
  setrgbpalette(63, 0, 0, 63);
  // Register 6 was just written, yet entry 6 must not change, because it still looks at register
  // 20.
  expect_rgb(entry(6), 170, 85, 0, "entry 6 still shows register 20");
  expect_rgb(entry(15), 0, 0, 255, "entry 15 shows register 63");

  // From here entry i looks at register i. The red written to register 6 earlier shows at once,
  // without being written again.
  for (int i = 0; i < 16; ++i) setpalette(i, i);
  expect_rgb(entry(6), 255, 0, 0, "entry 6 now shows register 6");
  setrgbpalette(6, 34, 48, 46);
  // 34 * 255 / 63 is 137.6 and must give 138, so plain truncation fails here.
  expect_rgb(entry(6), 138, 194, 186, "6-bit values widened and rounded");
  setrgbpalette(15, 63, 63, 63);
  expect_rgb(entry(15), 255, 255, 255, "entry 15");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vga::adapter().attr[i], i);
}

// Text goes where the justification says; only the glyphs' own pixels change.
TEST_F(Graphics, TextPlacement) {
  struct Case {
    int horiz, vert, size, x, y;
    const char* text;
    // The anchor less the justified share of the text's size: "Abc" at size 1 is 24 by 8, so
    // centring on 100,50 gives 88,46.
    int left, top;  // where the first cell must land
  } const cases[] = {
      {LEFT_TEXT, TOP_TEXT, 1, 100, 50, "Ab", 100, 50},
      {LEFT_TEXT, CENTER_TEXT, 1, 100, 50, "Ab", 100, 46},
      {CENTER_TEXT, CENTER_TEXT, 1, 100, 50, "Abc", 88, 46},
      {RIGHT_TEXT, BOTTOM_TEXT, 1, 100, 50, "Ab", 84, 42},
      {LEFT_TEXT, CENTER_TEXT, 2, 100, 50, "Ab", 100, 42},
      {CENTER_TEXT, TOP_TEXT, 3, 320, 0, "Ab", 296, 0},
      {LEFT_TEXT, CENTER_TEXT, 1, -3, 2, "W\x85", -3, -2},    // cut at the top left
      {LEFT_TEXT, CENTER_TEXT, 1, 628, 478, "Mm", 628, 474},  // and at the bottom right
  };
  // Varies along both axes, so a text call that also painted the unlit part of its cells would
  // show up as wrong pixels.
  auto background = [](int x, int y) { return (x / 3 + y) % 16; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) putpixel(x, y, background(x, y));
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
    settextjustify(c.horiz, c.vert);
    setcolor(13);
    outtextxy(c.x, c.y, c.text);

    const int n = int(std::string(c.text).size());
    const int cell = 8 * c.size;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int dx = x - c.left, dy = y - c.top;
        bool lit = false;
        // Must come before the divisions: a negative dx would otherwise round towards cell 0 and
        // make the shift count negative.
        if (dx >= 0 && dy >= 0 && dx < n * cell && dy < cell) {
          // Plain char may be signed, and the byte 0x85 would then become a negative glyph number.
          const auto code = static_cast<unsigned char>(c.text[dx / cell]);
          // Scales the screen pixel back to a font bit: at size 2, dx 19 is column 3 of the second
          // cell, so font column 1, mask 0x40.
          lit = font8x8::glyph(code)[dy / c.size] & (0x80 >> (dx % cell / c.size));
        }
        wrong += int(getpixel(x, y)) != (lit ? 13 : background(x, y));
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The system's texts are left-aligned on their vertical middle: a capital then covers
// the rows from y - 4 to y + 2, starting one column right of x.
TEST_F(Graphics, CentredCapitalSitsAroundTheGivenRow) {
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  setcolor(13);
  outtextxy(200, 100, "H");
  const Painted p = painted(13);
  EXPECT_EQ(p.left, 201);
  EXPECT_EQ(p.right, 205);
  // Rows 96 to 102 are the glyph's first seven; the eighth, 103, stays blank.
  EXPECT_EQ(p.top, 96);
  EXPECT_EQ(p.bottom, 102);
}

TEST_F(Graphics, OutlinesAndBoxesIncludeTheirCornersAndAreClipped) {
  enum Op { kRectangle, kBar };
  struct Case {
    Op op;
    int pattern, fill;
    int l, t, r, b;
    // A 21 by 21 outline has 4 * 20 = 80 pixels, the filled box 441. The outline cut at the left
    // and bottom keeps 21 pixels of its top edge and 469 more down its right edge.
    int colour, count;             // the colour painted and how many pixels
    int left, top, right, bottom;  // the box they lie in
  } const cases[] = {
      {kRectangle, 0, 0, 10, 20, 30, 40, 15, 80, 10, 20, 30, 40},
      {kRectangle, 0, 0, 30, 40, 10, 20, 15, 80, 10, 20, 30, 40},
      {kRectangle, 0, 0, 7, 7, 7, 7, 15, 1, 7, 7, 7, 7},
      {kRectangle, 0, 0, -5, 10, 20, 600, 15, 21 + 469, 0, 10, 20, 479},
      {kBar, SOLID_FILL, 0, 10, 20, 30, 40, 0, 441, 10, 20, 30, 40},
      {kBar, EMPTY_FILL, 12, 30, 40, 10, 20, 0, 441, 10, 20, 30, 40},
      {kBar, SOLID_FILL, 12, 10, 20, 30, 40, 12, 441, 10, 20, 30, 40},
      {kBar, SOLID_FILL, 0, -10, -10, 5, 5, 0, 36, 0, 0, 5, 5},
      {kBar, SOLID_FILL, 0, 600, 400, 700, 500, 0, 40 * 80, 600, 400, 639, 479},
      {kBar, SOLID_FILL, 0, 700, 10, 800, 20, 0, 0, kWidth, kHeight, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.op == kRectangle ? "rectangle " : "bar ") + std::to_string(c.l) + "," +
                 std::to_string(c.t) + "," + std::to_string(c.r) + "," + std::to_string(c.b));
    fill_screen(5);
    setcolor(15);
    setfillstyle(c.pattern, c.fill);
    if (c.op == kRectangle) {
      rectangle(c.l, c.t, c.r, c.b);
    } else {
      bar(c.l, c.t, c.r, c.b);
    }
    const Painted p = painted(c.colour);
    EXPECT_EQ(p.count, c.count);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
    EXPECT_EQ(p.right, c.right);
    EXPECT_EQ(p.bottom, c.bottom);
    // Everything outside the shape must still be background, which catches stray pixels of a third
    // colour too.
    EXPECT_EQ(painted(5).count, kWidth * kHeight - c.count);
  }
  fill_screen(5);
  rectangle(10, 20, 30, 40);
  EXPECT_EQ(getpixel(11, 21), 5u) << "the outline is one pixel wide";
}

TEST_F(Graphics, LinesIncludeBothEnds) {
  struct Case {
    // The longer axis distance plus one, counting only pixels on the screen: -10,-10 to 10,10
    // keeps 0 to 10, so 11.
    int x1, y1, x2, y2, count;
  } const cases[] = {
      {5, 5, 5, 5, 1},       {10, 100, 10, 50, 51},  {0, 0, 639, 479, 640},
      {639, 0, 0, 479, 640}, {-10, -10, 10, 10, 11},
  };
  setcolor(14);
  for (const Case& c : cases) {
    cleardevice();
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(painted(14).count, c.count) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // A start off the screen reads back as 0, so only visible starts can be compared with the line
    // colour.
    if (c.x1 >= 0 && c.y1 >= 0) {
      EXPECT_EQ(getpixel(c.x1, c.y1), 14u);
    }
    EXPECT_EQ(getpixel(c.x2, c.y2), 14u);
  }
  // A total of 640 could hide a gap in one column behind a doubled pixel in another, so each
  // column is counted separately.
  cleardevice();
  line(0, 0, 639, 479);
  for (int x = 0; x < kWidth; ++x) {
    int in_column = 0;
    for (int y = 0; y < kHeight; ++y) in_column += getpixel(x, y) == 14;
    ASSERT_EQ(in_column, 1) << "column " << x;
  }
}

TEST_F(Graphics, PixelsOffTheScreenAreIgnored) {
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-100000, 100000}}) {
    putpixel(x, y, 9);
    EXPECT_EQ(getpixel(x, y), 0u);
  }
  // Also catches a write that wrapped round, such as x 640 on row 0 landing at the start of row 1.
  EXPECT_EQ(painted(0).count, kWidth * kHeight);
  putpixel(639, 479, 9);
  EXPECT_EQ(getpixel(639, 479), 9u);
}

}  // namespace
