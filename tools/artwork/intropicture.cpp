// "intro.pcx": the title screen shown for two seconds at start-up. The whole
// Mandelbrot set in the colour bands between two black banners.
#include "tools/artwork/fractal.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace artwork {

// Rules of gold and dark red along a banner's edge at y.
static void rules(int y, int towards) {
  fill(0, y, 639, y, gold);
  fill(0, y + 2 * towards, 639, y + 2 * towards, maroon);
}

void drawintro() {
  fill(0, 0, 639, 479, black);
  mandelbox(0, 64, 639, 415, {-2.95, -1.2375, 4.4});
  rules(63, -1);
  rules(416, 1);
  embossed(320, 26, "Explorador de Fractais", gold, maroon, 3);
  centred(320, 50, "Conjuntos de Mandelbrot e de Julia", white);
  embossed(320, 440, "Projecto Fractais", white, shadow, 2);
  centred(320, 463, "Lisboa  1994", gold);
}

}  // namespace artwork
