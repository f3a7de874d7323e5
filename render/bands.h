// The colour bands: iteration count to palette entry, shared by the renderers, the
// viewer and the Julia map.
#pragma once

#include <cstdint>

// Colour of count `n`, or -1 for "no pixel" (below -1000). Counts from -1000 to 9 are
// colour 2, so a word missing at the end of a short file (-1) shows in colour 2 like a
// renderer's failed write (0).
int bandcolour(int16_t n);
