// The Mandelbrot screen: view window, step and file number as spin fields, the zoom
// selection and renderings into the picture window.
#include <optional>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/pcx.h"
#include "render/render.h"
#include "render/zoom.h"
#include "screens/screens.h"
#include "shell/controls/controls.h"
#include "shell/controls/fields.h"

using controls::b;
using controls::drawfield;
using controls::filedown;
using controls::mandfile;
using controls::mandhspan;
using controls::mandleft;
using controls::mandstep;
using controls::mandtop;
using controls::mandvspan;
using controls::minusone;
using controls::mp;
using controls::numberup;
using controls::plusone;
using controls::pointinrect;
using controls::shared;
using controls::spandown;
using controls::spanup;
using controls::spin;
using controls::stepdouble;
using controls::stephalve;
using controls::waitleftup;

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
  bool doner = false;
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
  // zoom selection or a rendering: those passes end with wait_for_up set.
  bool wait_for_up = true;
  while (!doner) {
    if (wait_for_up) waitleftup();
    wait_for_up = false;
    // The position is read only while the button is up, so a held button repeats the
    // action under the place where it went down.
    while (testleftpressed() == 0) getmousestatus(&mp.x, &mp.y, &b);

    if (pointinrect(&mp, &hot::quit)) doner = true;
    if (pointinrect(&mp, &hot::xup)) spin(mandleft, &s.x1, plusone, xum);
    if (pointinrect(&mp, &hot::xdn)) spin(mandleft, &s.x1, minusone, xum);
    if (pointinrect(&mp, &hot::yup)) spin(mandtop, &s.x2, plusone, xois);
    if (pointinrect(&mp, &hot::ydn)) spin(mandtop, &s.x2, minusone, xois);
    if (pointinrect(&mp, &hot::ddup)) spin(mandhspan, &s.x3, spanup, xes, false, &mandvspan, &s.x4);
    if (pointinrect(&mp, &hot::ddn))
      spin(mandhspan, &s.x3, spandown, xes, false, &mandvspan, &s.x4);
    if (pointinrect(&mp, &hot::sdwn1)) spin(mandfile, &s.x8, filedown, xes);
    if (pointinrect(&mp, &hot::supp1)) spin(mandfile, &s.x8, numberup, xes);
    if (pointinrect(&mp, &hot::cup)) spin(mandstep, &s.rr, stepdouble, ccv);
    if (pointinrect(&mp, &hot::cdn)) spin(mandstep, &s.rr, stephalve, ccv);
    // The selection leaves mp where no hot area is, outside the picture window.
    if (pointinrect(&mp, &hot::Zoom)) {
      zoom(mandzoom, &s.x1, &s.x2, &s.x3, &s.x4, &s.rr, s.x8);
      wait_for_up = true;
    }
    if (pointinrect(&mp, &hot::janela2)) {
      if (std::optional<mousestop> stop = mandelbrot(s.x1, s.x2, s.x3, s.x4, s.rr, s.x8)) {
        mp = stop->mp;
        b = stop->b;
      }
      wait_for_up = true;
    }
  }
  hidecursor();
  s.menu = 0;
}
