// "vorndemo.pcx": the demonstration sheet. Four Julia sets and a detail of the
// Mandelbrot set (a small copy of it on the real axis), each with its caption. The menu's hot areas stay active over it and
// the menu draws its item frames on it, so the sheet carries the same items in the
// same frames.
#include "tools/artwork/fractal.h"
#include "tools/artwork/menuitems.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace artwork {

// A picture window with its caption below, on a panel of its own.
static void framed(int l, int t, int r, int b, const char* caption) {
  raised(l - 6, t - 6, r + 6, b + 20);
  window(l, t, r, b);
  centred((l + r + 1) / 2, b + 10, caption, black);
}

void drawdemo() {
  fill(0, 0, 639, 479, kDesk);
  captionbar("Explorador de Fractais  -  Demonstração");

  raised(8, 20, 284, 262);
  embossed(146, 38, "Demonstração", blue, white, 2);
  // The way back: the menu's hot areas answer over this sheet.
  paragraph(20, 62, 12,
            {"Exemplos desenhados pelo", "programa. O menu continua a",
             "responder: clique numa opção;", "o canto X sai do programa."});
  centred(192, 118, "Opções do menu:", black);
  menuitems(false);

  struct julia_example {
    double re, im;
    const char* caption;
  };
  const julia_example examples[] = {
      {-0.75, 0.10, "c = -0,75 + 0,10i"},
      {-0.12, 0.75, "c = -0,12 + 0,75i"},
      {0.28, 0.01, "c = 0,28 + 0,01i"},
      {-1.25, 0.00, "c = -1,25"},
  };
  for (int n = 0; n < 4; ++n) {
    const int l = 300 + (n % 2) * 170, t = 30 + (n / 2) * 200;
    framed(l, t, l + 155, t + 155, examples[n].caption);
    juliabox(l, t, l + 155, t + 155, {-1.7, -1.7, 3.4}, examples[n].re, examples[n].im);
  }

  // A small copy of the whole set on the real axis, near -1.75.
  framed(20, 282, 275, 423, "Miniatura perto de -1,75");
  mandelbox(20, 282, 275, 423, {-1.7949, -0.0222, 0.08});

  well(5, 455, 630, 477);  // the menu's hover texts
}

}  // namespace artwork
