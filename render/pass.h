// What both renderers share: the scan over the picture window with the abort test, the
// count written and drawn per point.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/datafile.h"
#include "render/bands.h"
#include "render/render.h"
#include "shell/controls/controls.h"

namespace renderpass {

// Scans at step rr (below 1 taken as 1); count(i, j) gives the point's iteration count.
// Each point is written to `f` and drawn at corner + (i, j); a right button down at a
// point reads the mouse status once, makes that point the last, and is given back.
template <typename Count>
std::optional<mousestop> run(FILE* f, int16_t rr, controls::point corner, Count count) {
  std::optional<mousestop> stop;
  scan(rr, [&](int16_t i, int16_t j) {
    int16_t n = count(i, j);
    bool last = testrightpressed() != 0;
    if (last) {
      stop.emplace();
      getmousestatus(&stop->mp.x, &stop->mp.y, &stop->b);
    }
    n = writecount(f, n);
    putpixel(corner.x + i, corner.y + j, bandcolour(n));
    setcolor(13);
    return !last;
  });
  return stop;
}

}  // namespace renderpass
