// The escape-time iteration under the arithmetic rule of render/exact.h.
#include "render/exact.h"

namespace exact {

int16_t escape(float x, float y, float cr, float ci) {
  int16_t n = 0;
  do {
    float xx = static_cast<float>((static_cast<ext>(x) * x - static_cast<ext>(y) * y) + cr);
    y = static_cast<float>((static_cast<ext>(2) * x) * y + ci);
    x = xx;
    ++n;
  } while (n <= 100 && static_cast<ext>(x) * x + static_cast<ext>(y) * y < 4);
  return n;
}

}  // namespace exact
