/*
 * Text and stored pictures are put on the screen here. Each string passes through cp860 on its way
 * to outtextxy, and a row of window values is drawn from a table of places. The caller reads the
 * header first, hands it to drawviewrow, and then lets drawcounts go on reading from the same open
 * file.
 */
#include "screens/showing.h"

#include <string>

#include "platform/cp860.h"
#include "devices/graphics.h"
#include "render/bands.h"

using controls::field;
using controls::point;
using controls::rect;

void say(int x, int y, std::string_view utf8) { outtextxy(x, y, cp860(utf8).c_str()); }

namespace {

// A place for a number alone: the box and the minus sign are not used by a row.
constexpr field number(int16_t x, int16_t y, int16_t minus_x = -1) {
  // Width 3 pads the digits, so 7 shows as 007. The default minus_x of -1 tells drawfield that
  // there is no sign place, as for the spans.
  return field{rect{0, 0, 0, 0}, point{minus_x, y}, point{x, y}, 3};
}

}  // namespace

// The map's row is the viewer's right row with the left edge's minus sign two pixels
// further right.
const viewrow viewerleftrow{rect{18, 370, 310, 390}, point{22, 380},   point{95, 380},
                            point{164, 380},         point{236, 380},  number(43, 380, 36),
                            number(116, 380, 109),   number(189, 380), number(261, 380)};
const viewrow viewerrightrow{rect{335, 370, 600, 390}, point{339, 380},  point{412, 380},
                             point{481, 380},          point{553, 380},  number(360, 380, 351),
                             number(433, 380, 426),    number(506, 380), number(578, 380)};
const viewrow maprow{rect{335, 370, 600, 390}, point{339, 380},  point{412, 380},
                     point{481, 380},          point{553, 380},  number(360, 380, 353),
                     number(433, 380, 426),    number(506, 380), number(578, 380)};

void drawviewrow(const viewrow& row, const viewheader& h) {
  char buf[10];
  // drawfield clears nothing itself, so the box is wiped before the first label.
  setfillstyle(EMPTY_FILL, 0);
  bar(row.box.xl, row.box.yt, row.box.xr, row.box.yb);
  say(row.xlabel.x, row.xlabel.y, "X:");
  drawfield(row.left, h.x1, buf);
  say(row.ylabel.x, row.ylabel.y, "Y:");
  drawfield(row.top, h.x2, buf);
  say(row.wlabel.x, row.wlabel.y, "⌂X:");
  drawfield(row.width, h.x3, buf);
  say(row.hlabel.x, row.hlabel.y, "⌂Y:");
  drawfield(row.height, h.x4, buf);
}

void drawcounts(FILE* f, int16_t rr, int left, int top) {
  scan(rr, [&](int16_t i, int16_t j) {
    int colour = bandcolour(readcount(f));
    // A negative colour skips the pixel only after its count was read, which keeps later points in
    // step with the file.
    if (colour >= 0) putpixel(left + i, top + j, colour);
    return true;
  });
}
