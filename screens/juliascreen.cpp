// The Julia screen: the Julia picture window on the left, the map for picking the
// constant c on the right, the view window, step and file number as spin fields, and the
// zoom selection.
#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/pcx.h"
#include "render/render.h"
#include "render/zoom.h"
#include "screens/juliamap.h"
#include "screens/polling.h"
#include "screens/screens.h"
#include "shell/controls/fields.h"

using controls::drawfield;
using controls::filedown;
using controls::juliaconstant;
using controls::juliafile;
using controls::julialeft;
using controls::juliaside;
using controls::juliastep;
using controls::juliatop;
using controls::minusone;
using controls::numberup;
using controls::plusone;
using controls::redrawfield;
using controls::shared;
using controls::spandown;
using controls::spanup;
using controls::spin;
using controls::stepdouble;
using controls::stephalve;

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
  // zoom selection or a rendering. Picking c follows the held button and ends when it is
  // up.
  pollscreen(
      s, reading::afterpress,
      {
          {&hot::janela, [&] { pickc(s, shown); }},
          leaves(&hot::quit),
          {&hot::xup, [&] { spin(julialeft, &s.x1, plusone, xum); }},
          {&hot::xdn, [&] { spin(julialeft, &s.x1, minusone, xum); }},
          // The step changes before its box is cleared.
          {&hot::cupp, [&] { spin(juliastep, &s.rr, stepdouble, ccv, true); }},
          {&hot::cdnn, [&] { spin(juliastep, &s.rr, stephalve, ccv, true); }},
          {&hot::yup, [&] { spin(juliatop, &s.x2, plusone, xois); }},
          {&hot::ydn, [&] { spin(juliatop, &s.x2, minusone, xois); }},
          {&hot::ddup, [&] { spin(juliaside, &s.x3, spanup, xes); }},
          {&hot::ddn, [&] { spin(juliaside, &s.x3, spandown, xes); }},
          {&hot::sdwn, [&] { spin(juliafile, &s.x8, filedown, xes); }},
          {&hot::supp, [&] { spin(juliafile, &s.x8, numberup, xes); }},
          // The selection leaves mp where no hot area is, outside the picture window.
          takesover(&hot::Zoom, [&] { zoom(juliazoom, &s.x1, &s.x2, &s.x3, &s.x4, &s.rr, s.x8); }),
          takesover(&hot::janela1, [&] { takestop(julia(s.x1, s.x2, s.x3, s.rr, s.x8, s.c)); }),
      });
}
