// The Mandelbrot screen: view window, step and file number as spin fields, the zoom
// selection and renderings into the picture window at (101, 61).
#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/pcx.h"
#include "render/render.h"
#include "render/zoom.h"
#include "screens/screens.h"
#include "shell/controls/controls.h"
#include "shell/controls/fields.h"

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

  // The click that opened the screen is not taken again.
  waitleftup();
  while (!doner) {
    // The position is read only while the button is up, so a held button repeats the
    // action under the place where it went down.
    while (testleftpressed() == 0) getmousestatus(&mp.x, &mp.y, &b);

    if (pointinrect(&mp, &quit)) doner = true;
    if (pointinrect(&mp, &xup)) spin(mandleft, &s.x1, plusone, xum);
    if (pointinrect(&mp, &xdn)) spin(mandleft, &s.x1, minusone, xum);
    if (pointinrect(&mp, &yup)) spin(mandtop, &s.x2, plusone, xois);
    if (pointinrect(&mp, &ydn)) spin(mandtop, &s.x2, minusone, xois);
    if (pointinrect(&mp, &ddup)) spin(mandhspan, &s.x3, spanup, xes, false, &mandvspan, &s.x4);
    if (pointinrect(&mp, &ddn)) spin(mandhspan, &s.x3, spandown, xes, false, &mandvspan, &s.x4);
    if (pointinrect(&mp, &sdwn1)) spin(mandfile, &s.x8, filedown, xes);
    if (pointinrect(&mp, &supp1)) spin(mandfile, &s.x8, plusone, xes);
    if (pointinrect(&mp, &cup)) spin(mandstep, &s.rr, stepdouble, ccv);
    if (pointinrect(&mp, &cdn)) spin(mandstep, &s.rr, stephalve, ccv);
    // The selection leaves mp at (10, 10), outside the picture window.
    if (pointinrect(&mp, &Zoom)) zoom(mandzoom, &s.x1, &s.x2, &s.x3, &s.x4, &s.rr, s.x8);
    if (pointinrect(&mp, &janela2)) mandelbrot(s.x1, s.x2, s.x3, s.x4, s.rr, s.x8);
  }
  hidecursor();
  s.menu = 0;
}
