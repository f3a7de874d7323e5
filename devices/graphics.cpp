// The graphics operations over the emulated VGA adapter.
//
// Pixels go through vga::set_pixel / vga::fill_span, which write the four planes; the
// palette goes through the adapter's ports, as the driver of the time did it:
//
//   | port        | use here                                                        |
//   | 3DAh (read) | input status 1; reading it sends the 3C0h flip-flop to "index"  |
//   | 3C0h        | attribute controller: index (bit 5 = palette address source,    |
//   |             | 1 = display on), then the value of that register (0..3Fh)       |
//   | 3C8h        | DAC write index: the register the next three 3C9h writes fill   |
//   | 3C9h        | DAC data: red, green, blue, 6 bits each, then the index moves on |
//
// Everything is clipped to the 640 x 480 screen. Colours are taken modulo 16.
#include "devices/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/vga.h"

// The driver image the program links in; its first word is the driver number.
const int EGAVGA_driver[] = {VGA};

graphicsdetail::drawstate graphicsdetail::state;
using graphicsdetail::drawstate;
using graphicsdetail::state;

namespace {

constexpr int kMaxX = 639;
constexpr int kMaxY = 479;

constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint16_t kAttributePort = 0x3C0;
constexpr uint8_t kAttributeDisplayOn = 0x20;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

// What the mode set leaves in the attribute registers: the sixteen EGA colours.
constexpr uint8_t kModePalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

using graphicsdetail::colour_index;

// Fills the box x0..x1, y0..y1 (inclusive, any order), clipped to the screen.
void fill_box(int x0, int y0, int x1, int y1, uint8_t colour) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, kMaxX);
  y1 = std::min(y1, kMaxY);
  for (int y = y0; y <= y1 && x0 <= x1; ++y) vga::fill_span(x0, x1, y, colour);
}

void write_attribute(uint8_t index, uint8_t value) {
  vga::inportb(kInputStatus1);
  vga::outportb(kAttributePort, index & 0x1F);
  vga::outportb(kAttributePort, value & 0x3F);
  vga::outportb(kAttributePort, kAttributeDisplayOn);
}

void write_dac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  vga::outportb(kDacWriteIndex, index);
  vga::outportb(kDacData, red & 0x3F);
  vga::outportb(kDacData, green & 0x3F);
  vga::outportb(kDacData, blue & 0x3F);
}

// The mode set's colour registers 0..63: register bits 0..2 are blue, green and red at
// two thirds (2Ah), bits 3..5 the same at one third (15h).
void load_mode_palette() {
  for (int r = 0; r < 64; ++r) {
    auto level = [r](int high_bit, int low_bit) {
      return uint8_t(((r >> high_bit) & 1) * 0x2A + ((r >> low_bit) & 1) * 0x15);
    };
    write_dac(uint8_t(r), level(2, 5), level(1, 4), level(0, 3));
  }
  for (int i = 0; i < 16; ++i) write_attribute(uint8_t(i), kModePalette[i]);
}

// Draws one glyph with its top-left corner at (x, y), each font pixel a size x size block.
void draw_glyph(int x, int y, unsigned char code, int size, uint8_t colour) {
  const uint8_t* rows = font8x8::glyph(code);
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      if (!(rows[row] & (0x80 >> col))) continue;
      int px = x + col * size, py = y + row * size;
      fill_box(px, py, px + size - 1, py + size - 1, colour);
    }
  }
}

}  // namespace

int registerfarbgidriver(const void* driver) { return static_cast<const int*>(driver)[0]; }

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
  if (*graphdriver == DETECT) {
    *graphdriver = VGA;
    *graphmode = VGAHI;
  }
  state = drawstate{};
  state.open = true;
  load_mode_palette();
  cleardevice();
}

void closegraph() { state.open = false; }

void setpalette(int colornum, int color) {
  write_attribute(uint8_t(colornum & 15), uint8_t(color));
}

void setrgbpalette(int colornum, int red, int green, int blue) {
  write_dac(uint8_t(colornum), uint8_t(red), uint8_t(green), uint8_t(blue));
}

void cleardevice() { fill_box(0, 0, kMaxX, kMaxY, 0); }

void settextstyle(int /*font*/, int /*direction*/, int charsize) {
  state.text_size = std::clamp(charsize, 1, 10);
}

void settextjustify(int horiz, int vert) {
  state.text_horiz = std::clamp(horiz, LEFT_TEXT, RIGHT_TEXT);
  state.text_vert = std::clamp(vert, BOTTOM_TEXT, TOP_TEXT);
}

int textwidth(const char* textstring) { return 8 * state.text_size * int(std::strlen(textstring)); }

// Left, centre and right place the text's left end at x, half its width before x, or
// its whole width before x; top, centre and bottom put the top of the cell at y, half a
// cell above y, or a whole cell above y (vertical justification counts the other way:
// BOTTOM_TEXT 0, CENTER_TEXT 1, TOP_TEXT 2).
void outtextxy(int x, int y, const char* textstring) {
  const int size = state.text_size;
  const int cell = 8 * size;
  int left = x - textwidth(textstring) * state.text_horiz / 2;
  int top = y - cell * (TOP_TEXT - state.text_vert) / 2;
  const uint8_t colour = colour_index(state.color);
  for (const char* p = textstring; *p; ++p, left += cell) {
    draw_glyph(left, top, static_cast<unsigned char>(*p), size, colour);
  }
}

int getcolor() { return state.color; }

void setfillstyle(int pattern, int color) {
  state.fill_pattern = pattern;
  state.fill_color = color & 15;
}

unsigned getpixel(int x, int y) { return vga::get_pixel(x, y); }

// Bresenham's line, both end points included.
void line(int x1, int y1, int x2, int y2) {
  const uint8_t colour = colour_index(state.color);
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    vga::set_pixel(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void rectangle(int left, int top, int right, int bottom) {
  const uint8_t colour = colour_index(state.color);
  fill_box(left, top, right, top, colour);
  fill_box(left, bottom, right, bottom, colour);
  fill_box(left, top, left, bottom, colour);
  fill_box(right, top, right, bottom, colour);
}

void bar(int left, int top, int right, int bottom) {
  const uint8_t colour = state.fill_pattern == EMPTY_FILL ? 0 : colour_index(state.fill_color);
  fill_box(left, top, right, bottom, colour);
}

int getmaxx() { return kMaxX; }

int getmaxy() { return kMaxY; }
