#include "tools/artwork/fractal.h"

#include <algorithm>

#include "devices/graphics.h"
#include "render/bands.h"
#include "render/render.h"

namespace artwork {

// Every pixel of the box is a point; the span covers the wider side, so the picture
// keeps its proportions.
template <typename Count>
static void box(int l, int t, int r, int b, const view& v, Count count) {
  const double per_pixel = v.span / std::max(r - l + 1, b - t + 1);
  for (int x = l; x <= r; ++x)
    for (int y = t; y <= b; ++y) {
      const float re = static_cast<float>(v.re + (x - l) * per_pixel);
      const float im = static_cast<float>(v.im + (y - t) * per_pixel);
      putpixel(x, y, bandcolour(count(re, im)));
    }
}

void mandelbox(int l, int t, int r, int b, const view& v) {
  box(l, t, r, b, v, [](float re, float im) { return mandelcount(re, im); });
}

void juliabox(int l, int t, int r, int b, const view& v, double cre, double cim) {
  const float cv2 = static_cast<float>(cre), cv1 = static_cast<float>(cim);
  box(l, t, r, b, v, [=](float re, float im) { return juliacount(re, im, cv2, cv1); });
}

}  // namespace artwork
