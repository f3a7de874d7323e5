// The graphics library: the operations the program draws with, over the emulated VGA
// adapter (platform/vga.h).
//
// Defaults after initgraph, never changed by the program: whole-screen viewport with
// clipping, solid one-pixel lines, copy mode, background colour 0, drawing colour 15,
// text in the 8 x 8 font, horizontal, size 1, left and top justified.
//
// Texts are bytes of code page 860 (platform/cp860.h turns UTF-8 into them).
#pragma once

#include <cstdint>

#include "platform/vga.h"

// Driver and mode numbers.
constexpr int DETECT = 0;
constexpr int VGA = 9;
constexpr int VGAHI = 2;

// Text justification and styles.
constexpr int LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2;
constexpr int BOTTOM_TEXT = 0, TOP_TEXT = 2;
constexpr int DEFAULT_FONT = 0, HORIZ_DIR = 0;
// Fill patterns: EMPTY_FILL paints the background colour (0), SOLID_FILL the fill colour.
constexpr int EMPTY_FILL = 0, SOLID_FILL = 1;

// The EGA/VGA driver linked into the program.
extern const int EGAVGA_driver[];

int registerfarbgidriver(const void* driver);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
void closegraph();

void setpalette(int colornum, int color);
void setrgbpalette(int colornum, int red, int green, int blue);
void cleardevice();

// charsize n draws every font pixel as an n x n block (the program uses 1).
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
// Vertical centring puts the top of the 8-pixel cell at y - 4 (charsize 1).
void outtextxy(int x, int y, const char* textstring);
int textwidth(const char* textstring);

inline void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);

inline void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);

int getmaxx();
int getmaxy();

// What initgraph sets and the drawing operations read. setcolor and putpixel are inline:
// a renderer calls both for every point.
namespace graphicsdetail {

struct drawstate {
  bool open = false;
  int color = 15;
  int fill_pattern = SOLID_FILL;
  int fill_color = 15;
  int text_size = 1;
  int text_horiz = LEFT_TEXT;
  int text_vert = TOP_TEXT;
};
extern drawstate state;

// Colours are taken modulo 16.
inline uint8_t colour_index(int color) { return uint8_t(color & 15); }

}  // namespace graphicsdetail

inline void setcolor(int color) { graphicsdetail::state.color = color & 15; }

inline void putpixel(int x, int y, int color) {
  vga::set_pixel(x, y, graphicsdetail::colour_index(color));
}
