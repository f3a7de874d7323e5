// The saved-picture viewer: two file numbers as spin fields; a click into the left
// window shows the Mandelbrot file mand.x9 there, one into the right window the Julia
// file julia.x10, each redrawn from its counts with its view window below it.
#include <cerrno>
#include <cstdio>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "devices/speaker.h"
#include "files/datafile.h"
#include "files/notices.h"
#include "files/pcx.h"
#include "platform/dos.h"
#include "screens/screens.h"
#include "screens/showing.h"
#include "shell/controls/controls.h"
#include "shell/controls/fields.h"

using controls::b;
using controls::drawfield;
using controls::field;
using controls::mp;
using controls::numberdown;
using controls::numberup;
using controls::pointinrect;
using controls::shared;
using controls::viewerjulianumber;
using controls::viewermandnumber;
using controls::waitleftup;

namespace hot = controls::hot;

namespace {

// The two picture windows lie where the Julia screen has its picture and its map.
constexpr controls::point kLeftWindow = controls::kJuliaCorner;
constexpr controls::point kRightWindow = controls::kMapCorner;

// A file that cannot be shown: the short beep.
constexpr unsigned kCannotShowBeepMs = 25;

// Opens the data file `kind`.`number`; nullptr (after the beep) when it cannot be opened.
FILE* openshown(const char* kind, int16_t number) {
  char xoito[10];
  FILE* f = datafilename(xoito, kind, number) ? openforread(xoito) : nullptr;
  if (f == nullptr) {
    tellunreadable(kind, number, errno);
    beep(kCannotShowBeepMs);
  }
  return f;
}

// The file as the readers judge it from its step and length: a damaged one is not shown
// and changes nothing.
filereading judged(FILE* f, const viewheader& h, datakind kind, const char* name, int16_t number) {
  const filereading r = readingof(kind, h.rr, dos::filelength(fileno(f)));
  if (r.state == filestate::damaged) {
    std::fclose(f);
    telldamaged(name, number);
    beep(kCannotShowBeepMs);
  }
  return r;
}

void keepview(shared& s, const viewheader& h) {
  s.rr = h.rr;
  s.x1 = h.x1;
  s.x2 = h.x2;
  s.x3 = h.x3;
  s.x4 = h.x4;
}

// After the counts: a file that ended before its last point is told as incomplete.
void finishshowing(FILE* f, const filereading& r, const char* name, int16_t number) {
  showcursor();
  setcolor(13);
  std::fclose(f);
  if (r.state == filestate::incomplete) tellshort(name, number, r.points, r.whole);
}

void showmandelbrot(shared& s) {
  FILE* ficheiro1 = openshown(kMandKind, s.x9);
  if (ficheiro1 == nullptr) return;
  const viewheader h = readviewheader(ficheiro1);
  const filereading r = judged(ficheiro1, h, datakind::mandelbrot, kMandKind, s.x9);
  if (r.state == filestate::damaged) return;
  hidecursor();
  keepview(s, h);
  drawviewrow(viewerleftrow, h);
  drawcounts(ficheiro1, h.rr, kLeftWindow.x, kLeftWindow.y);
  finishshowing(ficheiro1, r, kMandKind, s.x9);
}

// The line for c: "c*100 = " with the real part's sign, its magnitude, the imaginary
// part's sign and its magnitude, which falls between the sign and the letter i.
void drawcline(const juliaheader& h) {
  char xum[10];
  const field realdigits{{0, 0, 0, 0}, {-1, 40}, {399, 40}, 3};
  const field imagdigits{{0, 0, 0, 0}, {-1, 40}, {479, 40}, 3};
  setfillstyle(EMPTY_FILL, 0);
  bar(335, 30, 600, 50);
  say(327, 40, h.crs == 0 ? "c*100 = -" : "c*100 =  ");
  drawfield(realdigits, h.cr, xum);
  say(439, 40, h.cis == 0 ? " -        i" : " +        i");
  drawfield(imagdigits, h.ci, xum);
}

void showjulia(shared& s) {
  FILE* ficheiro1 = openshown(kJuliaKind, s.x10);
  if (ficheiro1 == nullptr) return;
  const juliaheader h = readjuliaheader(ficheiro1);
  const filereading r = judged(ficheiro1, h.view, datakind::julia, kJuliaKind, s.x10);
  if (r.state == filestate::damaged) return;
  hidecursor();
  drawcline(h);
  keepview(s, h.view);
  drawviewrow(viewerrightrow, h.view);
  drawcounts(ficheiro1, h.view.rr, kRightWindow.x, kRightWindow.y);
  finishshowing(ficheiro1, r, kJuliaKind, s.x10);
}

}  // namespace

void viewer(shared& s) {
  char xes[10];

  setarea(1, 1, 620, 459);
  hidecursor();
  LoadPCX("verf.pcx");
  showcursor();
  // The picture supplies the boxes; the cursor keeps the menu's shape.
  drawfield(viewermandnumber, s.x9, xes);
  drawfield(viewerjulianumber, s.x10, xes);
  bool domer = false;

  // The click that opened the viewer is not taken again, nor the one that showed a
  // file (or beeped that it cannot): those passes end with wait_for_up set.
  bool wait_for_up = true;
  while (!domer) {
    if (wait_for_up) waitleftup();
    wait_for_up = false;
    // The position is read only while the button is up, so a held button repeats the
    // action under the place where it went down.
    while (testleftpressed() == 0) getmousestatus(&mp.x, &mp.y, &b);

    if (pointinrect(&mp, &hot::quit)) domer = true;
    if (pointinrect(&mp, &hot::go1)) {
      showmandelbrot(s);
      wait_for_up = true;
    }
    if (pointinrect(&mp, &hot::udw)) spin(viewermandnumber, &s.x9, numberdown, xes);
    if (pointinrect(&mp, &hot::uup)) spin(viewermandnumber, &s.x9, numberup, xes);
    if (pointinrect(&mp, &hot::ddw)) spin(viewerjulianumber, &s.x10, numberdown, xes);
    if (pointinrect(&mp, &hot::d2p)) spin(viewerjulianumber, &s.x10, numberup, xes);
    if (pointinrect(&mp, &hot::go2)) {
      showjulia(s);
      wait_for_up = true;
    }
  }
  setarea(1, 1, 620, 433);
  s.menu = 0;
}
