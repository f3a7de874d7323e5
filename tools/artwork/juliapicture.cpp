// "julia.pcx": the Julia screen. The Julia picture window on the left with the zoom
// message above it; the map window on the right with the line for c above it and the
// map's own window values below it; the view window, step and file number in the lower
// panel.
#include "shell/controls/fields.h"
#include "tools/artwork/chrome.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace hot = controls::hot;

namespace artwork {

void drawjuliascreen() {
  explorerframe("Explorador de Fractais");
  embossed(160, 29, "Conjunto de Julia", blue, white, 2);
  well(40, 45, 230, 55);  // the zoom selection's messages
  picturewindow(controls::kJuliaCorner);

  // The constant c: "C * 100 =" from x 320, the real part's box (400, 45)-(450, 55)
  // and the imaginary part's box (480, 45)-(630, 55), in one well.
  centred(476, 31, "Constante c: clique no mapa", blue);
  well(318, 44, 630, 56);
  picturewindow(controls::kMapCorner);  // the map, drawn from julia.dem on entry
  well(335, 370, 604, 390);             // the map's window values

  zoombutton();

  // The view window (a square: left edge, top edge, side), the step, the file number.
  spinfield(controls::julialeft.box, hot::xup, hot::xdn);
  spinfield(controls::juliatop.box, hot::yup, hot::ydn);
  spinfield(controls::juliaside.box, hot::ddup, hot::ddn);
  spinfield(controls::juliastep.box, hot::cupp, hot::cdnn);
  text(366, 426, "julia.", black);
  spinfield(controls::juliafile.box, hot::supp, hot::sdwn);
  fieldlabel(19, 79, "Esquerda");
  fieldlabel(92, 153, "Topo");
  fieldlabel(165, 225, "Lado");
  fieldlabel(262, 296, "Passo");
  fieldlabel(366, 477, "Ficheiro");
  text(500, 424, "Centésimas;", black);
  text(500, 436, "passo em pixels.", black);
}

}  // namespace artwork
