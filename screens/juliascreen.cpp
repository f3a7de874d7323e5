// The Julia screen: the Julia picture window on the left, the map for picking the
// constant c on the right, the view window, step and file number as spin fields, and the
// zoom selection.
#include <optional>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/pcx.h"
#include "render/render.h"
#include "render/zoom.h"
#include "screens/juliamap.h"
#include "screens/screens.h"
#include "shell/controls/fields.h"

using controls::b;
using controls::drawfield;
using controls::filedown;
using controls::juliaconstant;
using controls::juliafile;
using controls::julialeft;
using controls::juliaside;
using controls::juliastep;
using controls::juliatop;
using controls::minusone;
using controls::mp;
using controls::numberup;
using controls::plusone;
using controls::pointinrect;
using controls::redrawfield;
using controls::shared;
using controls::spandown;
using controls::spanup;
using controls::spin;
using controls::stepdouble;
using controls::stephalve;
using controls::waitleftup;

namespace hot = controls::hot;

void juliascreen(shared& s) {
  char xum[10], xois[10], xes[10], ccv[10];
  cline shown;

  hidecursor();
  LoadPCX("julia.pcx");
  setarea(1, 1, 630, 463);
  s.c = juliaconstant{0, 0, 0.0f, 0.0f};
  drawjuliamap();
  setcolor(13);
  setcursor(1);
  bool doner = false;
  juliafullview(s);
  s.x8 = 2;
  s.x9 = 0;
  s.x10 = 0;
  s.rr = 2;
  // The picture supplies the boxes of the view fields; the step's box is cleared.
  drawfield(julialeft, s.x1, xum);
  drawfield(juliatop, s.x2, xois);
  drawfield(juliaside, s.x3, xes);
  drawfield(juliafile, s.x8, xes);
  redrawfield(juliastep, s.rr, ccv);
  drawcentry(shown);
  showcursor();

  // The click that opened the screen is not taken again, nor the one that started a
  // zoom selection or a rendering: those passes end with wait_for_up set. Picking c
  // follows the held button and ends when it is up.
  bool wait_for_up = true;
  while (!doner) {
    if (wait_for_up) waitleftup();
    wait_for_up = false;
    getmousestatus(&mp.x, &mp.y, &b);
    if (testleftpressed() == 0) continue;
    getmousestatus(&mp.x, &mp.y, &b);

    if (pointinrect(&mp, &hot::janela)) pickc(s, shown);
    if (pointinrect(&mp, &hot::quit)) doner = true;
    if (pointinrect(&mp, &hot::xup)) spin(julialeft, &s.x1, plusone, xum);
    if (pointinrect(&mp, &hot::xdn)) spin(julialeft, &s.x1, minusone, xum);
    // The step changes before its box is cleared.
    if (pointinrect(&mp, &hot::cupp)) spin(juliastep, &s.rr, stepdouble, ccv, true);
    if (pointinrect(&mp, &hot::cdnn)) spin(juliastep, &s.rr, stephalve, ccv, true);
    if (pointinrect(&mp, &hot::yup)) spin(juliatop, &s.x2, plusone, xois);
    if (pointinrect(&mp, &hot::ydn)) spin(juliatop, &s.x2, minusone, xois);
    if (pointinrect(&mp, &hot::ddup)) spin(juliaside, &s.x3, spanup, xes);
    if (pointinrect(&mp, &hot::ddn)) spin(juliaside, &s.x3, spandown, xes);
    if (pointinrect(&mp, &hot::sdwn)) spin(juliafile, &s.x8, filedown, xes);
    if (pointinrect(&mp, &hot::supp)) spin(juliafile, &s.x8, numberup, xes);
    // The selection leaves mp where no hot area is, outside the picture window.
    if (pointinrect(&mp, &hot::Zoom)) {
      zoom(juliazoom, &s.x1, &s.x2, &s.x3, &s.x4, &s.rr, s.x8);
      wait_for_up = true;
    }
    if (pointinrect(&mp, &hot::janela1)) {
      if (std::optional<mousestop> stop = julia(s.x1, s.x2, s.x3, s.rr, s.x8, s.c)) {
        mp = stop->mp;
        b = stop->b;
      }
      wait_for_up = true;
    }
  }
  hidecursor();
  s.menu = 0;
}
