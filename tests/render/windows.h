// Random picture windows with the boundary of the set in them, for checking a faster
// evaluation against the rule: Mandelbrot and Julia, wide and deep, plus the windows
// where values become tiny or exactly zero (Julia c = 0, a Mandelbrot row at k = 0, a
// constant whose imaginary part is far below one unit in the last place).
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "render/exact.h"

namespace windows {

struct window {
  bool julia;
  float x0, y0, step, cr, ci;
  int side;
  float x(int i) const { return x0 + step * static_cast<float>(i); }
  float y(int j) const {
    return j == side / 2 && !julia ? 0.0f : y0 + step * static_cast<float>(j);
  }
};

inline std::vector<window> random(int count, int side, uint32_t seed = 9) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0, 1);
  const float fside = static_cast<float>(side);
  auto near_boundary = [&](float& cr, float& ci) {
    do {
      cr = -2.0f + 2.5f * u(rng);
      ci = -1.2f + 2.4f * u(rng);
      int16_t n = exact::escape(0, 0, cr, ci);
      if (n > 12 && n < 101) return;
    } while (true);
  };
  std::vector<window> w = {
      {true, -1.2f, -1.2f, 2.4f / fside, 0, 0, side},              // c = 0: iterates shrink to 0
      {true, -0.9f, -0.7f, 1.6f / fside, -0.75f, 0x1p-70f, side},  // ci far below the rest
      {false, -2.0f, -1.2f, 2.5f / fside, 0, 0, side},             // holds the row k = 0
      {false, -0.8f, -0.1f, 0.2f / fside, 0, 0, side},
  };
  while (static_cast<int>(w.size()) < count) {
    window v{};
    v.side = side;
    v.julia = w.size() % 2 == 1;
    float span = std::pow(10.0f, (v.julia ? -4.0f : -6.0f) * u(rng));
    float cx, cy;
    near_boundary(cx, cy);
    if (v.julia) {
      v.cr = cx, v.ci = cy;
      cx = -1.5f + 3 * u(rng), cy = -1.5f + 3 * u(rng);
      for (int tries = 0; tries < 50; ++tries) {  // a start that neither leaves at once nor stays
        int16_t n = exact::escape(cx, cy, v.cr, v.ci);
        if (n > 5) break;
        cx = -1.5f + 3 * u(rng), cy = -1.5f + 3 * u(rng);
      }
    }
    v.step = span / fside;
    v.x0 = cx - span / 2, v.y0 = cy - span / 2;
    w.push_back(v);
  }
  return w;
}

// fn(x, y, cr, ci) for every point of `count` windows of side × side points.
template <typename F>
void each(int count, int side, F fn) {
  for (const window& w : random(count, side))
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        if (w.julia)
          fn(w.x(i), w.y(j), w.cr, w.ci);
        else
          fn(0.0f, 0.0f, w.x(i), w.y(j));
        if (::testing::Test::HasFatalFailure()) return;
      }
}

}  // namespace windows
