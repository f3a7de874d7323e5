// The colour bands: iteration count to palette entry, shared by the renderers, the
// viewer and the Julia map. Counts from -1000 to 9 are colour 2, so a word missing at the
// end of a short file (-1) shows in colour 2 like a renderer's failed write (0); below
// -1000 no pixel is drawn.
#pragma once

#include <cstdint>

namespace bands {

struct band {
  int16_t lowest;
  int colour;
};

// From the highest band down, the first whose lowest count is reached.
inline constexpr band kBands[] = {
    {98, 0},  {95, 5},  {85, 14}, {75, 12}, {65, 10},   {55, 9},
    {45, 13}, {35, 14}, {15, 3},  {10, 12}, {-1000, 2},
};

constexpr int lookup(int16_t n) {
  for (const band& entry : kBands)
    if (n >= entry.lowest) return entry.colour;
  return -1;
}

// The renderers' counts 0..101 come once per point: those are read from a table made
// from the bands above.
inline constexpr int16_t kTabled = 128;
struct tabled {
  int8_t colour[kTabled];
  constexpr tabled() : colour() {
    for (int16_t n = 0; n < kTabled; ++n) colour[n] = static_cast<int8_t>(lookup(n));
  }
};
inline constexpr tabled kTable;

}  // namespace bands

// Colour of count `n`, or -1 for "no pixel".
inline int bandcolour(int16_t n) {
  if (n >= 0 && n < bands::kTabled) return bands::kTable.colour[n];
  return bands::lookup(n);
}
