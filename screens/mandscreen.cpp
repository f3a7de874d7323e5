// The Mandelbrot screen: view window, step and file number as spin fields, the zoom
// selection and renderings into the picture window.
#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/pcx.h"
#include "render/render.h"
#include "render/zoom.h"
#include "screens/polling.h"
#include "screens/screens.h"
#include "shell/controls/controls.h"
#include "shell/controls/fields.h"

using controls::drawfield;
using controls::filedown;
using controls::mandfile;
using controls::mandhspan;
using controls::mandleft;
using controls::mandstep;
using controls::mandtop;
using controls::mandvspan;
using controls::minusone;
using controls::numberup;
using controls::plusone;
using controls::shared;
using controls::spandown;
using controls::spanup;
using controls::spin;
using controls::stepdouble;
using controls::stephalve;

namespace hot = controls::hot;

void mandscreen(shared& s) {
  char xum[10], xois[10], xes[10], xuaq[10], ccv[10];

  s.x1 = -200;
  s.x2 = -150;
  s.x3 = 300;
  s.x4 = 300;
  s.x8 = 2;
  s.x9 = 0;
  s.x10 = 0;
  hidecursor();
  setcursor(1);
  LoadPCX("mand.pcx");
  setarea(1, 1, 620, 463);
  // The picture supplies the boxes: nothing is cleared first.
  drawfield(mandleft, s.x1, xum);
  drawfield(mandtop, s.x2, xois);
  drawfield(mandhspan, s.x3, xes);
  drawfield(mandvspan, s.x4, xuaq);
  drawfield(mandfile, s.x8, xes);
  drawfield(mandstep, s.rr, ccv);
  showcursor();

  // The click that opened the screen is not taken again, nor the one that started a
  // zoom selection or a rendering.
  pollscreen(
      s, reading::whileup,
      {
          leaves(&hot::quit),
          {&hot::xup, [&] { spin(mandleft, &s.x1, plusone, xum); }},
          {&hot::xdn, [&] { spin(mandleft, &s.x1, minusone, xum); }},
          {&hot::yup, [&] { spin(mandtop, &s.x2, plusone, xois); }},
          {&hot::ydn, [&] { spin(mandtop, &s.x2, minusone, xois); }},
          {&hot::ddup, [&] { spin(mandhspan, &s.x3, spanup, xes, false, &mandvspan, &s.x4); }},
          {&hot::ddn, [&] { spin(mandhspan, &s.x3, spandown, xes, false, &mandvspan, &s.x4); }},
          {&hot::sdwn1, [&] { spin(mandfile, &s.x8, filedown, xes); }},
          {&hot::supp1, [&] { spin(mandfile, &s.x8, numberup, xes); }},
          {&hot::cup, [&] { spin(mandstep, &s.rr, stepdouble, ccv); }},
          {&hot::cdn, [&] { spin(mandstep, &s.rr, stephalve, ccv); }},
          // The selection leaves mp where no hot area is, outside the picture window.
          takesover(&hot::Zoom, [&] { zoom(mandzoom, &s.x1, &s.x2, &s.x3, &s.x4, &s.rr, s.x8); }),
          takesover(&hot::janela2,
                    [&] { takestop(mandelbrot(s.x1, s.x2, s.x3, s.x4, s.rr, s.x8)); }),
      });
}
