/*
 * Brings the display up in a fixed order: mode and palette first, then the cleared screen, the
 * picture module and the mouse.
 */
#include "shell/startup.h"

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/pcx.h"
#include "shell/palette.h"

void startdisplay() {
  int graphdriver = VGA, graphmode = VGAHI;
  registerfarbgidriver(EGAVGA_driver);
  initgraph(&graphdriver, &graphmode, "");
  // The mode set leaves entry 6 on colour register 20, so the colours below reach their entries
  // only through this one-to-one mapping.
  for (int i = 0; i < 16; ++i) setpalette(i, i);
  for (int i = 0; i < 16; ++i)
    setrgbpalette(i, startpalette[i][0], startpalette[i][1], startpalette[i][2]);
  cleardevice();
  InitPCX();
  initmouse();
}
