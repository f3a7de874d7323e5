#include "tools/artwork/menuitems.h"

#include "tools/artwork/fractal.h"
#include "tools/artwork/style.h"

namespace artwork {

namespace {

struct menuitem {
  int l, t, r, b;  // the frame (for exp3 one pixel right of and below its hot area)
  const char *first, *second;
};

constexpr menuitem kItems[] = {{124, 132, 260, 156, "Conjunto de", "Mandelbrot"},
                               {124, 177, 260, 202, "Fractais", "guardados"},
                               {124, 224, 260, 248, "Conjunto de", "Julia"}};

// The small pictures: the whole Mandelbrot set, a stack of saved pictures, a Julia set.
void icon(int n, int l, int t) {
  const int r = l + 19, b = t + 19;
  switch (n) {
    case 0:
      window(l, t, r, b);
      mandelbox(l, t, r, b, {-2.1, -1.25, 2.6});
      break;
    case 1:
      for (int k = 2; k >= 0; --k) {
        window(l + 3 * k, t + 3 * (2 - k), l + 3 * k + 13, t + 3 * (2 - k) + 13);
        mandelbox(l + 3 * k, t + 3 * (2 - k), l + 3 * k + 13, t + 3 * (2 - k) + 13,
                  {-2.1, -1.3, 2.6});
      }
      break;
    default:
      window(l, t, r, b);
      juliabox(l, t, r, b, {-1.6, -1.6, 3.2}, -0.12, 0.75);
  }
}

}  // namespace

void menuitems(bool keys) {
  int n = 0;
  for (const menuitem& it : kItems) {
    if (keys) raised(it.l + 2, it.t + 2, it.r - 2, it.b - 2);
    outline(it.l, it.t, it.r, it.b, maroon);
    const int cx = (it.l + it.r + 1) / 2, cy = (it.t + it.b + 1) / 2;
    centred(cx, cy - 4, it.first, black);
    centred(cx, cy + 5, it.second, black);
    icon(n++, it.l - 28, cy - 10);
  }
}

}  // namespace artwork
