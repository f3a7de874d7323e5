// "verf.pcx": the saved-picture viewer. Two picture windows side by side, the
// Mandelbrot file's on the left and the Julia file's on the right, each with the row of
// its view window below it, the Julia file's constant above the right one, and the two
// file numbers in the lower panel.
#include "shell/controls/fields.h"
#include "tools/artwork/chrome.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace hot = controls::hot;

namespace artwork {

void drawviewer() {
  explorerframe("Explorador de Fractais");
  embossed(160, 30, "Fractais guardados", blue, white, 2);
  centred(160, 51, "Mandelbrot: ficheiros mand.", black);
  picturewindow(controls::kJuliaCorner);
  well(18, 370, 310, 390);  // the Mandelbrot file's view window

  // The Julia file's constant: "c*100 = " from x 327 and the box (335, 30)-(600, 50).
  centred(470, 22, "Julia: ficheiros julia.", black);
  well(325, 30, 612, 50);
  picturewindow(controls::kMapCorner);
  well(335, 370, 612, 390);  // the Julia file's view window

  text(22, 429, "mand.", black);
  spinfield(controls::viewermandnumber.box, hot::uup, hot::udw);
  text(142, 430, "julia.", black);
  spinfield(controls::viewerjulianumber.box, hot::d2p, hot::ddw);
  text(276, 424, "Escolha os números e clique numa", black);
  text(276, 436, "janela para ver o ficheiro.", black);
}

}  // namespace artwork
