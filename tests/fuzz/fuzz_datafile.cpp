// Shows arbitrary bytes the three ways a data file is shown: as a Mandelbrot file in the
// viewer's left window, as a Julia file in its right window (with the line for c), and as
// the map "julia.dem" on the Julia screen. Any header is trusted once its step is at least
// 1, so the counts may only ever reach the 300 x 300 window they belong to, and a row of
// window values only its own lines.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "devices/graphics.h"
#include "files/datafile.h"
#include "host/quiet_host.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "screens/juliamap.h"
#include "screens/showing.h"
#include "shell/controls/controls.h"
#include "tests/fuzz/scratch.h"

namespace {

host::QuietHost quiet(true);
std::vector<uint8_t> before(host::kScreenPixels), after(host::kScreenPixels);

struct area {
  int xl, yt, xr, yb;  // inclusive
};
constexpr int kLastX = host::kScreenWidth - 1;

// Every pixel outside the areas is as it was at the last snapshot. Row by row, the gaps
// between the areas crossing the row are compared whole.
void require_only_inside(std::initializer_list<area> areas, const char* what) {
  vga::compose(after.data());
  for (int y = 0; y < host::kScreenHeight; ++y) {
    std::vector<area> crossing;
    for (const area& a : areas)
      if (y >= a.yt && y <= a.yb) crossing.push_back(a);
    std::sort(crossing.begin(), crossing.end(),
              [](const area& a, const area& b) { return a.xl < b.xl; });
    const size_t row = size_t(y) * host::kScreenWidth;
    int x = 0;  // first column not yet compared or covered
    for (const area& a : crossing) {
      const int gap_end = std::min(a.xl, host::kScreenWidth);
      if (gap_end > x)
        fuzzsupport::require(
            std::memcmp(&before[row + x], &after[row + x], size_t(gap_end - x)) == 0, what);
      x = std::max(x, a.xr + 1);
    }
    if (x < host::kScreenWidth)
      fuzzsupport::require(
          std::memcmp(&before[row + x], &after[row + x], size_t(host::kScreenWidth - x)) == 0,
          what);
  }
}

area window_at(controls::point corner) {
  return {corner.x, corner.y, corner.x + kWindowSide - 1, corner.y + kWindowSide - 1};
}

void snapshot() { vga::compose(before.data()); }

void show_counts(FILE* f, const viewheader& h, const viewrow& row, controls::point corner) {
  if (h.rr < 1) return;
  snapshot();
  drawviewrow(row, h);
  require_only_inside({{0, row.box.yt, kLastX, row.box.yb}}, "window values outside their row");
  snapshot();
  drawcounts(f, h.rr, corner.x, corner.y);
  require_only_inside({window_at(corner)}, "counts outside their window");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::boot(quiet);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  fuzzsupport::enter_scratch_folder("fuzz-datafile");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::write_input("julia.dem", data, size);

  FILE* f = openforread("julia.dem");
  fuzzsupport::require(f != nullptr, "input not readable");
  show_counts(f, readviewheader(f), viewerleftrow, controls::kJuliaCorner);

  std::rewind(f);
  const juliaheader jh = readjuliaheader(f);
  if (jh.view.rr >= 1) {
    // The line for c: its magnitudes in places without a sign.
    char text[10];
    const controls::field digits{{0, 0, 0, 0}, {-1, 40}, {399, 40}, 3};
    snapshot();
    controls::drawfield(digits, jh.cr, text);
    controls::drawfield(digits, jh.ci, text);
    require_only_inside({{0, 30, kLastX, 50}}, "line for c outside its lines");
  }
  show_counts(f, jh.view, viewerrightrow, controls::kMapCorner);
  std::fclose(f);

  snapshot();
  drawjuliamap();
  const viewheader mh = [] {
    FILE* g = openforread("julia.dem");
    const viewheader h = readviewheader(g);
    std::fclose(g);
    return h;
  }();
  if (!readablestep(mh.rr)) {
    require_only_inside({}, "a map that cannot be shown drew something");
  } else {
    require_only_inside(
        {window_at(controls::kMapCorner), {0, maprow.box.yt, kLastX, maprow.box.yb}},
        "map drawn outside its window and strip");
  }
  return 0;
}
