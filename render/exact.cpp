// The escape-time iteration under the arithmetic rule of render/exact.h.
#include "render/exact.h"

#include <cfloat>

#include "render/certified.h"
#include "render/softext.h"

namespace exact {

int16_t portable_escape(float x, float y, float cr, float ci) {
  int16_t n = certified::escape(x, y, cr, ci);
  // Counts start at 1, so 0 can only mean an unproven rounding; the point is then redone from its
  // start value.
  return n ? n : softext::escape(x, y, cr, ci);
}

#if LDBL_MANT_DIG == 64
int16_t escape(float x, float y, float cr, float ci) {
  int16_t n = 0;
  do {
    float xx = static_cast<float>((static_cast<ext>(x) * x - static_cast<ext>(y) * y) + cr);
    y = static_cast<float>((static_cast<ext>(2) * x) * y + ci);
    x = xx;
    // Tested after the step, so no count is below 1; a point still inside at n = 100 takes one
    // more step and returns 101.
    ++n;
  } while (n <= 100 && static_cast<ext>(x) * x + static_cast<ext>(y) * y < 4);
  return n;
}
#else
int16_t escape(float x, float y, float cr, float ci) { return portable_escape(x, y, cr, ci); }
#endif

}  // namespace exact
