// The Mandelbrot screen: view window, step and file number as spin fields, the zoom
// selection and renderings into the picture window at (101, 61).
#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/pcx.h"
#include "render/render.h"
#include "render/zoom.h"
#include "screens/screens.h"
#include "shell/controls.h"

namespace {

// box, minus sign (x < 0: none), digits, digit count.
const field leftedge{{35, 418, 79, 434}, {36, 427}, {43, 427}, 3};
const field topedge{{108, 418, 153, 434}, {109, 427}, {116, 427}, 3};
const field hspan{{181, 418, 225, 434}, {-1, 427}, {189, 427}, 3};
const field vspan{{253, 418, 297, 434}, {-1, 427}, {261, 427}, 3};
const field step{{320, 418, 334, 433}, {-1, 427}, {320, 427}, 2};
const field filenumber{{519, 294, 563, 310}, {-1, 303}, {526, 303}, 3};

}  // namespace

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
  drawfield(leftedge, s.x1, xum);
  drawfield(topedge, s.x2, xois);
  drawfield(hspan, s.x3, xes);
  drawfield(vspan, s.x4, xuaq);
  drawfield(filenumber, s.x8, xes);
  drawfield(step, s.rr, ccv);
  showcursor();

  // The click that opened the screen is not taken again.
  waitleftup();
  while (!doner) {
    // The position is read only while the button is up, so a held button repeats the
    // action under the place where it went down.
    while (testleftpressed() == 0) getmousestatus(&mp.x, &mp.y, &b);

    if (pointinrect(&mp, &quit)) doner = true;
    if (pointinrect(&mp, &xup)) spin(leftedge, &s.x1, plusone, xum);
    if (pointinrect(&mp, &xdn)) spin(leftedge, &s.x1, minusone, xum);
    if (pointinrect(&mp, &yup)) spin(topedge, &s.x2, plusone, xois);
    if (pointinrect(&mp, &ydn)) spin(topedge, &s.x2, minusone, xois);
    if (pointinrect(&mp, &ddup)) spin(hspan, &s.x3, spanup, xes, false, &vspan, &s.x4);
    if (pointinrect(&mp, &ddn)) spin(hspan, &s.x3, spandown, xes, false, &vspan, &s.x4);
    if (pointinrect(&mp, &sdwn1)) spin(filenumber, &s.x8, filedown, xes);
    if (pointinrect(&mp, &supp1)) spin(filenumber, &s.x8, plusone, xes);
    if (pointinrect(&mp, &cup)) spin(step, &s.rr, stepdouble, ccv);
    if (pointinrect(&mp, &cdn)) spin(step, &s.rr, stephalve, ccv);
    // The selection leaves mp at (10, 10), outside the picture window.
    if (pointinrect(&mp, &Zoom)) zoom(mandzoom, &s.x1, &s.x2, &s.x3, &s.x4, &s.rr, s.x8);
    if (pointinrect(&mp, &janela2)) mandelbrot(s.x1, s.x2, s.x3, s.x4, s.rr, s.x8);
  }
  hidecursor();
  s.menu = 0;
}
