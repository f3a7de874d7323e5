// Shows arbitrary bytes the three ways a data file is shown: as a Mandelbrot file in the
// viewer's left window, as a Julia file in its right window (with the line for c), and as
// the map "julia.dem" on the Julia screen. Any header is trusted once its step is at least
// 1, so the counts may only ever reach the 300 x 300 window they belong to, and a row of
// window values only its own lines.
#include <cstdint>
#include <cstring>
#include <initializer_list>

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
// Display memory at the last snapshot. The pixels are compared in the planes themselves:
// composing the whole screen for every check cost more than the drawing it checks.
uint8_t before[4][vga::kPlaneBytes];

struct area {
  int xl, yt, xr, yb;  // inclusive
};
constexpr int kLastX = host::kScreenWidth - 1;

bool inside(std::initializer_list<area> areas, int x, int y) {
  for (const area& a : areas)
    if (x >= a.xl && x <= a.xr && y >= a.yt && y <= a.yb) return true;
  return false;
}

// Every pixel that changed since the last snapshot lies inside one of the areas. The
// planes are compared eight bytes at a time; in a byte that changed, the first and the
// last changed pixel inside the same area vouch for those between them.
void require_only_inside(std::initializer_list<area> areas, const char* what) {
  const auto& now = vga::adapter().plane;
  for (int i = 0; i < vga::kPlaneBytes; i += 8) {
    uint64_t changed = 0;
    for (int p = 0; p < 4; ++p) {
      uint64_t a, b;
      std::memcpy(&a, &now[p][i], 8);
      std::memcpy(&b, &before[p][i], 8);
      changed |= a ^ b;
    }
    for (int k = 0; changed != 0; ++k, changed >>= 8) {
      const unsigned bits = unsigned(changed & 0xFF);  // the byte at i + k
      if (bits == 0) continue;
      const int y = (i + k) / vga::kBytesPerLine, x = (i + k) % vga::kBytesPerLine * 8;
      const int first = x + __builtin_clz(bits) - 24, last = x + 7 - __builtin_ctz(bits);
      bool vouched = false;
      for (const area& a : areas)
        vouched = vouched || (first >= a.xl && last <= a.xr && y >= a.yt && y <= a.yb);
      for (int px = first; !vouched && px <= last; ++px)
        if (bits & (0x80u >> (px - x))) fuzzsupport::require(inside(areas, px, y), what);
    }
  }
}

area window_at(controls::point corner) {
  return {corner.x, corner.y, corner.x + kWindowSide - 1, corner.y + kWindowSide - 1};
}

void snapshot() { std::memcpy(before, vga::adapter().plane, sizeof before); }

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
  // The viewer's readers take the input from memory; the Julia screen opens "julia.dem"
  // by its name.
  fuzzsupport::write_input("julia.dem", data, size);
  FILE* f = fuzzsupport::memory_stream(data, size);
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
