/*
 * Paints bevelled panels, wells, keys and captions straight onto the current screen. Fills and
 * bevels all come down to fill(), and strings to text(), which converts them to code page 860.
 * Later calls cover earlier ones, so a face goes down before its bevel and label. Colour and fill
 * style stay as last set.
 */
#include "tools/artwork/style.h"

#include <algorithm>
#include <string>

#include "platform/cp860.h"
#include "devices/graphics.h"

using controls::rect;

namespace hot = controls::hot;

namespace artwork {

void fill(int l, int t, int r, int b, int c) {
  setfillstyle(SOLID_FILL, c);
  bar(l, t, r, b);
}

static void hline(int x0, int x1, int y, int c) { fill(x0, y, x1, y, c); }
static void vline(int x, int y0, int y1, int c) { fill(x, y0, x, y1, c); }

// One ring of bevel: light top and left, dark bottom and right, on (l, t)-(r, b).
static void ring(int l, int t, int r, int b, int light, int dark) {
  // The dark edges go last and so own the top right and bottom left corners.
  hline(l, r, t, light);
  vline(l, t, b, light);
  hline(l, r, b, dark);
  vline(r, t, b, dark);
}

void outline(int l, int t, int r, int b, int c) {
  setcolor(c);
  rectangle(l, t, r, b);
}

void raised(int l, int t, int r, int b, int c) {
  fill(l, t, r, b, c);
  ring(l, t, r, b, white, shadow);
  ring(l + 1, t + 1, r - 1, b - 1, silver, dusk);
}

void sunken(int l, int t, int r, int b) {
  // Both rings lie outside the box, so it needs two free pixels on every side.
  ring(l - 1, t - 1, r + 1, b + 1, shadow, silver);
  ring(l - 2, t - 2, r + 2, b + 2, dusk, white);
}

void well(int l, int t, int r, int b) {
  fill(l, t, r, b, black);
  sunken(l, t, r, b);
}

void window(int l, int t, int r, int b, int inside) {
  fill(l, t, r, b, inside);
  sunken(l, t, r, b);
}

// The triangle of an arrow, centred in the inside of `hot` (its border lines excluded),
// pointing up or down.
static void triangle(const rect& hot, bool up) {
  const int l = hot.xl + 1, r = hot.xr - 1, t = hot.yt + 1, b = hot.yb - 1;
  const int w = r - l + 1, h = b - t + 1;
  // Rows widen by one pixel at each end, so (w + 1) / 2 of them reach the full width; h - 2 leaves
  // a blank row above and below. An inside of 13 by 10 gives min(8, 7) = 7 rows.
  const int rows = std::max(1, std::min(h - 2, (w + 1) / 2));
  // An even width has no middle pixel, so the tip takes two: w = 12 gives l + 5 and l + 6.
  const int apex_l = l + (w - 1) / 2, apex_r = l + w / 2;
  const int top = t + (h - rows) / 2;
  for (int k = 0; k < rows; ++k) {
    const int y = up ? top + k : top + rows - 1 - k;
    hline(std::max(l, apex_l - k), std::min(r, apex_r + k), y, black);
  }
}

static void key(const rect& hot) {
  fill(hot.xl, hot.yt, hot.xr, hot.yb, kFace);
  ring(hot.xl, hot.yt, hot.xr, hot.yb, white, shadow);
}

void arrowup(const rect& hot) {
  key(hot);
  triangle(hot, true);
}

void arrowdown(const rect& hot) {
  key(hot);
  triangle(hot, false);
}

void button(const rect& hot, std::string_view label) {
  raised(hot.xl, hot.yt, hot.xr, hot.yb);
  const int cx = (hot.xl + hot.xr + 1) / 2, cy = (hot.yt + hot.yb + 1) / 2;
  centred(cx, cy, label, black);
}

void captionbar(std::string_view title) {
  fill(0, 0, 639, 12, blue);
  hline(0, 639, 13, shadow);
  // The quit corner: a small raised key whose inside, (1, 1)-(14, 10), takes the click.
  key(hot::quit);
  // Two strokes, each two pixels wide, cross within x 5 to 11 and y 3 to 8.
  for (int k = 0; k < 6; ++k) {
    putpixel(5 + k, 3 + k, black);
    putpixel(6 + k, 3 + k, black);
    putpixel(10 - k, 3 + k, black);
    putpixel(11 - k, 3 + k, black);
  }
  centred(320, 7, title, white);
}

// Counts converted characters, not UTF-8 bytes: "Créditos" is nine bytes but eight characters, 64
// pixels at size 1.
int width(std::string_view s, int size) { return 8 * size * int(cp860(s).size()); }

void text(int x, int y, std::string_view s, int c, int size) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  setcolor(c);
  outtextxy(x, y, cp860(s).c_str());
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void centred(int cx, int y, std::string_view s, int c, int size) {
  text(cx - width(s, size) / 2, y, s, c, size);
}

void embossed(int cx, int y, std::string_view s, int c, int shade, int size) {
  centred(cx + 1, y + 1, s, shade, size);
  centred(cx, y, s, c, size);
}

void paragraph(int x, int y, int pitch, std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    text(x, y, line, black);
    y += pitch;
  }
}

}  // namespace artwork
