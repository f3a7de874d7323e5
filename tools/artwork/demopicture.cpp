// "vorndemo.pcx": the demonstration sheet. Four Julia sets and a detail of the
// Mandelbrot set, each with its caption. The menu's hot areas stay active over it, so
// the three item frames are part of the sheet too.
#include "tools/artwork/fractal.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace artwork {

// A framed picture with its caption below.
static void framed(int l, int t, int side, const char* caption) {
  raised(l - 6, t - 6, l + side + 5, t + side + 19);
  window(l, t, l + side - 1, t + side - 1);
  centred(l + side / 2, t + side + 9, caption, black);
}

void drawdemo() {
  fill(0, 0, 639, 479, desk);
  captionbar("Explorador de Fractais  -  Demonstração");

  struct julia_example {
    double re, im;
    const char* caption;
  };
  const julia_example examples[] = {
      {-0.75, 0.10, "c = -0,75 + 0,10i"},
      {-0.12, 0.74, "c = -0,12 + 0,74i"},
      {0.28, 0.01, "c = 0,28 + 0,01i"},
      {-1.25, 0.00, "c = -1,25"},
  };
  for (int n = 0; n < 4; ++n) {
    const int l = 300 + (n % 2) * 170, t = 30 + (n / 2) * 200;
    framed(l, t, 156, examples[n].caption);
    juliabox(l, t, l + 155, t + 155, {-1.7, -1.7, 3.4}, examples[n].re, examples[n].im);
  }

  framed(40, 270, 156, "Vale dos cavalos-marinhos");
  mandelbox(40, 270, 195, 425, {-0.80, -0.20, 0.12});

  raised(110, 24, 274, 256);
  centred(192, 40, "Demonstração", blue, 1);
  centred(192, 118, "Opções do menu:", black);
  const struct {
    int l, t, r, b;
    const char *first, *second;
  } items[] = {{124, 132, 260, 156, "Conjunto de", "Mandelbrot"},
               {124, 177, 260, 202, "Fractais", "guardados"},
               {124, 224, 260, 248, "Conjunto de", "Julia"}};
  for (const auto& it : items) {
    outline(it.l, it.t, it.r, it.b, maroon);
    centred(192, it.t + 8, it.first, black);
    centred(192, it.t + 17, it.second, black);
  }
  well(5, 455, 630, 477);
}

}  // namespace artwork
