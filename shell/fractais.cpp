// The program's entry function: start-up with the intro picture, the menu, the exit.
#include "shell/fractais.h"

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/notices.h"
#include "files/pcx.h"
#include "platform/dos.h"
#include "shell/credits.h"
#include "shell/menu.h"
#include "shell/startup.h"
#include "shell/controls/state.h"

using controls::shared;

void fractais() {
  shared s;  // every value the screens share, at its start value

  startdisplay();  // ends the program with code 2 when no mouse driver is installed
  setmousex(500);
  setmousey(400);
  LoadPCX("intro.pcx");
  dos::delay(2000);
  cleardevice();
  s.menu = 0;

  menuloop(s);
  exitsequence();
}

void exitsequence() {
  // Closed during a rendering: its file is given up, the one before it stays.
  tellunfinishedsave();
  closegraph();
  dos::textcolor(2);
  dos::cprintf("%s\r\n", credit_authors);
  dos::cprintf("%s", credit_organisation);
  dos::textcolor(15);
  dos::exit(0);
}
