#include "host/letterbox.h"

#include <algorithm>

#include "host/host.h"

namespace host {

int integer_scale(int area_w, int area_h) {
  return std::max(1, std::min(area_w / kScreenWidth, area_h / kScreenHeight));
}

Viewport letterbox(int w, int h) {
  Viewport v;
  if (int64_t(w) * kScreenHeight <= int64_t(h) * kScreenWidth) {
    // The width limits when w * 3 <= h * 4.
    v.w = w;
    v.h = int(int64_t(w) * kScreenHeight / kScreenWidth);
  } else {
    v.h = h;
    v.w = int(int64_t(h) * kScreenWidth / kScreenHeight);
  }
  v.w = std::max(v.w, 1);
  v.h = std::max(v.h, 1);
  v.x = (w - v.w) / 2;
  v.y = (h - v.h) / 2;
  return v;
}

Sharp sharp_scale(const Viewport& v) {
  Sharp s;
  s.enlarge = std::max(
      {1, (v.w + kScreenWidth - 1) / kScreenWidth, (v.h + kScreenHeight - 1) / kScreenHeight});
  s.exact = v.w == kScreenWidth * s.enlarge && v.h == kScreenHeight * s.enlarge;
  return s;
}

static int to_screen(int pos, int origin, int extent, int pixels, bool* inside) {
  int64_t offset = int64_t(pos) - origin;
  if (offset < 0 || offset >= extent) *inside = false;
  int64_t p = offset < 0 ? -1 : offset * pixels / extent;
  return int(std::clamp<int64_t>(p, 0, pixels - 1));
}

ScreenPoint window_to_screen(const Viewport& v, int wx, int wy) {
  ScreenPoint s;
  s.inside = true;
  s.x = to_screen(wx, v.x, v.w, kScreenWidth, &s.inside);
  s.y = to_screen(wy, v.y, v.h, kScreenHeight, &s.inside);
  return s;
}

// The window positions that map to pixel p are those from ceil(p·extent/pixels) up to
// ceil((p+1)·extent/pixels) − 1; the middle one is taken. In a picture shown smaller than
// 640 × 480 some pixels have no position of their own and get the nearest one.
static int to_window(int p, int origin, int extent, int pixels) {
  auto first = [&](int64_t q) { return (q * extent + pixels - 1) / pixels; };
  int64_t lo = first(p), hi = std::max(lo, first(p + 1) - 1);
  return origin + int(std::min<int64_t>((lo + hi) / 2, extent - 1));
}

void screen_to_window(const Viewport& v, int sx, int sy, int* wx, int* wy) {
  *wx = to_window(sx, v.x, v.w, kScreenWidth);
  *wy = to_window(sy, v.y, v.h, kScreenHeight);
}

}  // namespace host
