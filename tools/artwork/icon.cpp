#include "tools/artwork/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "devices/graphics.h"
#include "host/screen_files.h"
#include "tools/artwork/fractal.h"
#include "tools/artwork/whole.h"

namespace artwork {

namespace {

// The whole set, centred: the main cardioid, the bulb to its left and the banded rim.
constexpr view kIconView = {-2.15, -1.4, 2.8};
// The corners' radius as a share of the side.
constexpr double kCorner = 0.16;

// The icon of side n as the screen shows it: colour indices row by row, and the palette.
struct picture {
  int n;
  std::vector<uint8_t> indices;
  host::Rgb palette[16];
};

picture draw(host::FrameSource& source, int n) {
  cleardevice();
  mandelbox(0, 0, n - 1, n - 1, kIconView);
  std::vector<uint8_t> screen(host::kScreenPixels);
  source.compose(screen.data(), false);
  picture p{n, std::vector<uint8_t>(size_t(n) * size_t(n)), {}};
  for (int y = 0; y < n; ++y)
    std::copy_n(screen.begin() + y * host::kScreenWidth, n, p.indices.begin() + y * n);
  source.palette(p.palette);
  return p;
}

// The share of pixel (x, y) that lies inside the rounded square of side n, from 4 × 4
// samples, so that the corners are smooth at every size.
double coverage(int x, int y, int n) {
  const double r = kCorner * n;
  int inside = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double sx = x + (i + 0.5) / 4, sy = y + (j + 0.5) / 4;
      const double dx = std::max({r - sx, sx - (n - r), 0.0});
      const double dy = std::max({r - sy, sy - (n - r), 0.0});
      inside += dx * dx + dy * dy <= r * r;
    }
  return inside / 16.0;
}

bool writepng(const picture& p, const std::string& path, std::string* error) {
  std::vector<uint8_t> rgba;
  rgba.reserve(p.indices.size() * 4);
  for (int y = 0; y < p.n; ++y)
    for (int x = 0; x < p.n; ++x) {
      const host::Rgb& c = p.palette[p.indices[size_t(y) * p.n + x] & 15];
      rgba.insert(rgba.end(), {c.r, c.g, c.b, uint8_t(std::lround(255 * coverage(x, y, p.n)))});
    }
  return host::save_png(path, p.n, p.n, 4, rgba, error);
}

// One path for each colour, made of the picture's runs of that colour row by row: a
// vector picture that shows the same pixels at any size.
bool writesvg(const picture& p, const std::string& path) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << p.n << "\" height=\"" << p.n
      << "\" viewBox=\"0 0 " << p.n << ' ' << p.n << "\">\n"
      << "<clipPath id=\"tile\"><rect width=\"" << p.n << "\" height=\"" << p.n << "\" rx=\""
      << kCorner * p.n << "\"/></clipPath>\n"
      << "<g clip-path=\"url(#tile)\" shape-rendering=\"crispEdges\">\n";
  for (int colour = 0; colour < 16; ++colour) {
    std::string d;
    for (int y = 0; y < p.n; ++y)
      for (int x = 0; x < p.n;) {
        int end = x;
        while (end < p.n && p.indices[size_t(y) * p.n + end] == colour) ++end;
        if (end == x) {
          ++x;
          continue;
        }
        d += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(end - x) +
             "v1h-" + std::to_string(end - x) + "z";
        x = end;
      }
    if (d.empty()) continue;
    const host::Rgb& c = p.palette[colour];
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.r, c.g, c.b);
    out << "<path fill=\"" << fill << "\" d=\"" << d << "\"/>\n";
  }
  out << "</g>\n</svg>\n";
  out.close();
  return bool(out);
}

}  // namespace

bool writeicons(host::FrameSource& source, const std::vector<int>& sizes, std::string* error) {
  for (int n : sizes) {
    const picture p = draw(source, n);
    if (!writewhole(
            "fractais-" + std::to_string(n) + ".png",
            [&](const std::string& temporary, std::string* detail) {
              return writepng(p, temporary, detail);
            },
            error))
      return false;
  }
  const picture largest = draw(source, *std::max_element(sizes.begin(), sizes.end()));
  cleardevice();
  return writewhole(
      "fractais.svg",
      [&](const std::string& temporary, std::string*) { return writesvg(largest, temporary); },
      error);
}

}  // namespace artwork
