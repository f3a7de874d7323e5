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

constexpr int lookup(int16_t n) {
  for (const band& b : kBands)
    if (n >= b.lowest) return b.colour;
  return -1;
}

// The renderers' counts 0..101 come once per point: those are read from a table made
// from the bands above.
constexpr int16_t kTabled = 128;
struct tabled {
  int8_t colour[kTabled];
  constexpr tabled() : colour() {
    for (int16_t n = 0; n < kTabled; ++n) colour[n] = static_cast<int8_t>(lookup(n));
  }
};
constexpr tabled kTable;

}  // namespace

int bandcolour(int16_t n) {
  if (n >= 0 && n < kTabled) return kTable.colour[n];
  return lookup(n);
}
