// "intro.pcx": the title screen shown for two seconds at start-up.
#include "tools/artwork/fractal.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace artwork {

void drawintro() {
  fill(0, 0, 639, 479, black);
  mandelbox(0, 60, 639, 419, {-2.45, -1.26, 4.0});
  fill(0, 0, 639, 59, blue);
  fill(0, 420, 639, 479, blue);
  fill(0, 59, 639, 59, white);
  fill(0, 420, 639, 420, white);
  embossed(320, 24, "Explorador de Fractais", gold, black, 3);
  centred(320, 48, "Conjuntos de Mandelbrot e de Julia", white);
  centred(320, 440, "Projecto Fractais", white, 2);
  centred(320, 464, "Lisboa 1994", gold);
}

}  // namespace artwork
