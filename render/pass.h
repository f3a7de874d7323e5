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
// point reads the mouse status once, makes that point the last, and is given back with
// the number of points done.
struct passend {
  std::optional<mousestop> stop;
  int32_t points = 0;
};

template <typename Count>
passend run(FILE* f, int16_t rr, controls::point corner, Count count) {
  passend end;
  scan(rr, [&](int16_t i, int16_t j) {
    ++end.points;
    int16_t n = count(i, j);
    bool last = testrightpressed() != 0;
    if (last) {
      end.stop.emplace();
      getmousestatus(&end.stop->mp.x, &end.stop->mp.y, &end.stop->b);
    }
    n = writecount(f, n);
    putpixel(corner.x + i, corner.y + j, bandcolour(n));
    setcolor(13);
    return !last;
  });
  return end;
}

}  // namespace renderpass
