// "mand.pcx": the Mandelbrot screen. The picture window with the zoom message above it
// and the band legend beside it; the file number on the right; the view window's fields
// in the lower panel.
#include "render/zoom.h"
#include "shell/controls/fields.h"
#include "tools/artwork/chrome.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace hot = controls::hot;

namespace artwork {

void drawmandscreen() {
  explorerframe("Explorador de Fractais");
  embossed(251, 30, "Conjunto de Mandelbrot", blue, white, 2);
  well(150, 45, 430, 55);  // the zoom selection's messages
  picturewindow(controls::kMandCorner);

  centred(51, 64, "Iterações", blue);
  bandlegend(14, 78, 24);

  // Right column: how to use the screen, and the number of the file to write.
  fill(444, 22, 444, 400, shadow);
  fill(445, 22, 445, 400, white);
  centred(540, 40, "Como usar", blue);
  paragraph(
      454, 62, 12,
      {"Clique na janela para", "desenhar o conjunto;", "o botão direito do", "rato interrompe.",
       "", "Zoom: clique em Zoom,", "depois, na janela, o", "botão esquerdo no", "canto superior",
       "esquerdo e o direito", "onde o quadrado acaba.", "", "Cada desenho fica no",
       "ficheiro de dados", "abaixo, para o ver de", "novo mais tarde."});
  centred(540, 280, "Ficheiro de dados", blue);
  text(476, 302, "mand.", black);
  spinfield(controls::mandfile.box, hot::supp1, hot::sdwn1);

  zoombutton();

  // The view window, in hundredths, and the step.
  spinfield(controls::mandleft.box, hot::xup, hot::xdn);
  spinfield(controls::mandtop.box, hot::yup, hot::ydn);
  spinfield(controls::mandhspan.box, hot::ddup, hot::ddn);
  const controls::rect& vspan = controls::mandvspan.box;
  well(vspan.xl, vspan.yt, vspan.xr, vspan.yb);
  // The step's well covers the box the zoom clears, one pixel wider than the screen's.
  spinfield(mandzoom.step.box, hot::cup, hot::cdn);
  fieldlabel(19, 79, "Esquerda");
  fieldlabel(92, 153, "Topo");
  fieldlabel(165, 225, "Largura");
  fieldlabel(247, 297, "Altura");
  fieldlabel(306, 344, "Passo");
  text(356, 424, "Janela em centésimas,", black);
  text(356, 436, "passo em pixels.", black);
}

}  // namespace artwork
