// The main menu: the menu picture, hover texts at the foot of the screen, and the click
// tests that open the explorer screens, show the demo picture or end the loop.
#include "shell/menu.h"

#include <string>

#include "platform/cp860.h"
#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/pcx.h"
#include "screens/screens.h"
#include "shell/controls/controls.h"
#include "shell/credits.h"

using controls::b;
using controls::mp;
using controls::pointinrect;
using controls::rect;
using controls::shared;

namespace hot = controls::hot;

namespace {

// The two foot lines, left end and vertical centre, and the box behind them.
constexpr int kLineX = 10, kLine1Y = 459, kLine2Y = 470;
constexpr rect kFootBox{5, 455, 630, 477};

// The item frames the menu draws over its picture. The Julia frame sits one pixel right
// of and below its hot area.
constexpr rect kFrameMand{124, 132, 260, 156};
constexpr rect kFrameViewer{124, 177, 260, 202};
constexpr rect kFrameJulia{124, 224, 260, 248};

// The hover texts as code page bytes, made once.
struct foottexts {
  std::string mand = cp860("Conjunto de Mandelbrot");
  std::string viewer1 = cp860("Mostra fractais guardados em disco.");
  std::string viewer2 = cp860("Seleccção feita pelo utilizador.");
  std::string farewell = cp860(std::string("Adeus ...    ") + credit_organisation);
  std::string julia = cp860("Conjunto de Julia");
  std::string credits1 = cp860("Equipa do Projecto Fractais, Lisboa");
  std::string credits2 = cp860("Departamento de Matemática");
};

const foottexts& texts() {
  static const foottexts t;
  return t;
}

void frame(const rect& r) { rectangle(r.xl, r.yt, r.xr, r.yb); }

void footline(int y, const std::string& text) { outtextxy(kLineX, y, text.c_str()); }

void makemenu(shared& s) {
  hidecursor();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  setarea(1, 1, 620, 433);
  LoadPCX("menu.pcx");
  setcursor(9);
  showcursor();
  s.menu = 1;
}

// What a hover poll shows: one of the five areas, or the frames at rest.
enum class hovered { mand, viewer, quit, julia, credits, none };

// What the hover last drew over the picture on screen; `fresh`: nothing yet.
struct hovershown {
  bool fresh = true;
  hovered area = hovered::none;
};

// The first hover area under the pointer, in the menu's order.
hovered underpointer() {
  if (pointinrect(&mp, &hot::exp1)) return hovered::mand;
  if (pointinrect(&mp, &hot::exp2)) return hovered::viewer;
  if (pointinrect(&mp, &hot::quit)) return hovered::quit;
  if (pointinrect(&mp, &hot::exp3)) return hovered::julia;
  if (pointinrect(&mp, &hot::exp5)) return hovered::credits;
  return hovered::none;
}

void drawhover(hovered h) {
  const foottexts& t = texts();
  switch (h) {
    case hovered::mand:
      frame(kFrameMand);
      footline(kLine1Y, t.mand);
      break;
    case hovered::viewer:
      frame(kFrameViewer);
      footline(kLine1Y, t.viewer1);
      footline(kLine2Y, t.viewer2);
      break;
    case hovered::quit:
      footline(kLine1Y, t.farewell);
      break;
    case hovered::julia:
      frame(kFrameJulia);
      footline(kLine1Y, t.julia);
      break;
    case hovered::credits:
      footline(kLine1Y, t.credits1);
      footline(kLine2Y, t.credits2);
      break;
    case hovered::none:
      setcolor(14);
      frame(kFrameMand);
      frame(kFrameViewer);
      frame(kFrameJulia);
      setfillstyle(SOLID_FILL, 0);
      bar(kFootBox.xl, kFootBox.yt, kFootBox.xr, kFootBox.yb);
      setcolor(13);
      break;
  }
}

// One hover poll: frame and text of the first area under the pointer, or all frames at
// rest and the foot box cleared. Nothing but the hover draws while the loop polls, so
// drawing what the previous poll drew would give the same pixels again: the drawing is
// made only when the area changes (`shown` is what the screen holds), which keeps an
// idle menu cheap. A pointer that went straight from one area to another between two
// polls is shown as if it had crossed the gap between them: the old frame and foot text
// go before the new ones are drawn.
void hover(hovershown& shown) {
  getmousestatus(&mp.x, &mp.y, &b);
  setcolor(13);
  const hovered h = underpointer();
  if (!shown.fresh && shown.area == h) return;
  if (!shown.fresh && shown.area != hovered::none && h != hovered::none) drawhover(hovered::none);
  drawhover(h);
  shown = {false, h};
}

}  // namespace

void menuloop(shared& s) {
  int16_t done1 = 0;
  bool wait_for_up = false;
  hovershown shown;
  do {
    // When the menu has been made (after the intro or a screen) or the demo picture
    // loaded, the button that led there may still be down: the menu polls on until it
    // is up before it takes a click, so one click never acts twice.
    if (s.menu == 0) {
      makemenu(s);
      shown = {};
      wait_for_up = true;
    }
    done1 = 0;

    for (;;) {
      const bool down = testleftpressed() != 0;
      if (down && !wait_for_up) break;
      if (!down) wait_for_up = false;
      hover(shown);
    }
    getmousestatus(&mp.x, &mp.y, &b);

    // Every test is made, also after an earlier one matched.
    if (pointinrect(&mp, &hot::quit)) {
      done1 = 1;
      s.menu = 0;
    }
    if (pointinrect(&mp, &hot::exp1)) mandscreen(s);
    if (pointinrect(&mp, &hot::exp3)) juliascreen(s);
    if (pointinrect(&mp, &hot::exp2)) viewer(s);
    if (pointinrect(&mp, &hot::demo)) {
      hidecursor();
      LoadPCX("vorndemo.pcx");
      showcursor();
      shown = {};
      wait_for_up = true;
    }
  } while (done1 == 0);
}
