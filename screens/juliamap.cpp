#include "screens/juliamap.h"

#include <cstdio>
#include <string>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/datafile.h"
#include "files/supplied.h"
#include "platform/dos.h"
#include "render/exact.h"
#include "screens/showing.h"
#include "shell/controls/fields.h"

using controls::drawfield;
using controls::field;
using controls::juliafile;
using controls::julialeft;
using controls::juliaside;
using controls::juliatop;
using controls::rect;
using controls::redrawfield;
using controls::shared;

namespace {

// The pointer position that picks c = 0.
constexpr int16_t kZeroX = 527, kZeroY = 213;

// One part of the line for c: its box (painted black with the solid fill) and places.
struct cpart {
  rect box;
  field number;  // minus sign and digits; the box of the field is not used
};
const cpart realpart{{400, 45, 450, 55}, {{0, 0, 0, 0}, {401, 50}, {410, 50}, 3}};
const cpart imagpart{{480, 45, 630, 55}, {{0, 0, 0, 0}, {481, 50}, {490, 50}, 3}};

// Shows `value` in its part of the line, clearing the box only when the text changes.
void showpart(const cpart& part, int16_t value, std::optional<int16_t>& shown) {
  if (shown != value) {
    setfillstyle(SOLID_FILL, 0);
    bar(part.box.xl, part.box.yt, part.box.xr, part.box.yb);
  }
  char buf[10];
  drawfield(part.number, value, buf);
  shown = value;
}

}  // namespace

void drawjuliamap() {
  const std::string path = supplied_path("julia.dem");
  if (path.empty()) return;
  FILE* f = openforread(path.c_str());
  if (f == nullptr) return;
  // The map's own window values are shown in the strip but never become the screen's.
  const viewheader h = readviewheader(f);
  if (readablestep(h.rr)) {
    drawviewrow(maprow, h);
    drawcounts(f, h.rr, controls::kMapCorner.x, controls::kMapCorner.y);
  }
  std::fclose(f);
}

void juliafullview(shared& s) {
  s.x1 = -200;
  s.x2 = -200;
  s.x3 = 400;
  s.x4 = 400;
}

void drawcentry(cline& shown) {
  say(320, 50, "C * 100 =   0    +    0   i");
  shown.re.reset();
  shown.im.reset();
}

void pickc(shared& s, cline& shown) {
  char buf[10];
  do {
    juliafullview(s);
    redrawfield(julialeft, s.x1, buf);
    redrawfield(juliatop, s.x2, buf);
    redrawfield(juliaside, s.x3, buf);
    redrawfield(juliafile, s.x8, buf);

    const int16_t zx = getmousex();
    const int16_t zy = getmousey();
    dos::delay(1);
    s.c.ci100 = int16_t(zy - kZeroY);
    showpart(imagpart, s.c.ci100, shown.im);
    s.c.cr100 = int16_t(zx - kZeroX);
    showpart(realpart, s.c.cr100, shown.re);
    s.c.cv1 = exact::hundredths(s.c.ci100);
    s.c.cv2 = exact::hundredths(s.c.cr100);
  } while (testleftpressed() != 0);
}
