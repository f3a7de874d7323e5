// "menu.pcx": the main menu. The three items in their frames (the menu draws the frames
// again in colour 14, or 13 under the pointer), the demo button, the credits panel on
// exp5, the quit corner, and the black text box at the foot for the hover texts.
#include "tools/artwork/fractal.h"
#include "tools/artwork/menuitems.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace hot = controls::hot;

namespace artwork {

void drawmenu() {
  fill(0, 0, 639, 479, kDesk);
  captionbar("Explorador de Fractais");

  raised(20, 22, 620, 96);
  embossed(320, 48, "Explorador de Fractais", blue, white, 3);
  centred(320, 80, "Conjuntos de Mandelbrot e de Julia", black);

  // The items. exp3's frame lies one pixel right of and below its hot area.
  raised(84, 106, 284, 264);
  centred(184, 118, "Menu principal", blue);
  menuitems(true);

  raised(20, 276, 284, 400);
  paragraph(32, 292, 12,
            {"Mova o rato sobre uma opção:", "a explicação aparece em baixo.",
             "Clique para a escolher.", "", "Demo mostra exemplos.", "O canto X sai do programa."});

  raised(300, 106, 620, 328);
  window(308, 114, 611, 319);
  mandelbox(308, 114, 611, 319, {-2.2, -1.03, 3.2});

  // Credits on exp5.
  raised(hot::exp5.xl, hot::exp5.yt, hot::exp5.xr, hot::exp5.yb);
  centred(555, 350, "Créditos", blue);
  centred(555, 368, "Projecto", black);
  centred(555, 380, "Fractais", black);
  centred(555, 398, "Lisboa 1994", black);

  button(hot::demo, "Demo");
  well(5, 455, 630, 477);  // the hover texts
}

}  // namespace artwork
