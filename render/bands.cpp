// The colour bands: from the highest band down, the first whose lowest count is reached.
#include "render/bands.h"

namespace {

struct band {
  int16_t lowest;
  int colour;
};

constexpr band kBands[] = {
    {98, 0},  {95, 5},  {85, 14}, {75, 12}, {65, 10}, {55, 9},
    {45, 13}, {35, 14}, {15, 3},  {10, 12}, {-1000, 2},
};

}  // namespace

int bandcolour(int16_t n) {
  for (const band& b : kBands)
    if (n >= b.lowest) return b.colour;
  return -1;
}
