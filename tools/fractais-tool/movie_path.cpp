#include "tools/fractais-tool/movie_path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/messages.h"
#include "render/exact.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

namespace {

using exact::ext;

// One leg: from window a to window b.
struct leg {
  const window *a, *b;
  ext zoom;    // ln(b's span / a's span)
  ext weight;  // its share of the time
};

leg legof(const window& a, const window& b) {
  const ext zoom = std::log(ext(b.span) / ext(a.span));
  const ext moved = std::hypot(ext(b.left) - ext(a.left), ext(b.top) - ext(a.top)) /
                    std::max(ext(a.span), ext(b.span));
  return {&a, &b, zoom, std::max(std::fabs(zoom), moved)};
}

// The window a fraction t of the way along `l`. Its corner follows the span about the
// fixed point p (corner(t) = p + (a - p) g, g = span(t) / a's span), written so that it
// goes to a plain pan where the spans are equal.
window along(const leg& l, ext t) {
  const window &a = *l.a, &b = *l.b;
  const ext g = std::exp(t * l.zoom);
  const ext f = l.zoom == 0 ? t : std::expm1(t * l.zoom) / std::expm1(l.zoom);
  window w = a;
  w.left = float(ext(a.left) + (ext(b.left) - ext(a.left)) * f);
  w.top = float(ext(a.top) + (ext(b.top) - ext(a.top)) * f);
  w.span = float(ext(a.span) * g);
  return w;
}

std::string decimal_text(float v, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, double(v));
  return text;
}

// `w`'s window as `image --window` reads `text`: the same parse and the same check.
window parsed(const window& w, const std::string& left, const std::string& top,
              const std::string& span, imagesize size, int aa) {
  window got = indecimals(left, top, span, hundredths_window{}, size, aa);
  got.julia = w.julia;
  got.cr = w.cr;
  got.ci = w.ci;
  return got;
}

// The shortest decimal of `v` that `image --window` reads as `v`.
std::string shortest_decimal(float v) {
  for (int digits = 1; digits < 9; ++digits) {
    std::string t = decimal_text(v, digits);
    if (float(exact::round64(std::strtold(t.c_str(), nullptr))) == v) return t;
  }
  return decimal_text(v, 9);
}

}  // namespace

std::string framewindow_text(const window& w) {
  return shortest_decimal(w.left) + " " + shortest_decimal(w.top) + " " + shortest_decimal(w.span);
}

std::vector<window> framewindows(const std::vector<window>& path, int frames, imagesize size,
                                 int aa) {
  std::vector<leg> legs;
  for (size_t i = 1; i < path.size(); ++i) {
    const leg l = legof(path[i - 1], path[i]);
    if (l.weight > 0) legs.push_back(l);
  }
  ext total = 0;
  for (const leg& l : legs) total += l.weight;
  std::vector<window> out;
  out.reserve(size_t(frames));
  size_t k = 0;
  ext before = 0;  // the weight of the legs before leg k
  for (int i = 0; i < frames; ++i) {
    window w = path.front();
    if (i == frames - 1) {
      w = path.back();
    } else if (!legs.empty()) {
      const ext x = total * i / (frames - 1);
      while (k + 1 < legs.size() && x >= before + legs[k].weight) before += legs[k++].weight;
      w = along(legs[k], std::min<ext>((x - before) / legs[k].weight, 1));
    }
    const std::string left = shortest_decimal(w.left), top = shortest_decimal(w.top),
                      span = shortest_decimal(w.span);
    try {
      out.push_back(parsed(w, left, top, span, size, aa));
    } catch (const failure& f) {
      throw failure(host::trf("frame %d (%s %s %s): %s", i + 1, left.c_str(), top.c_str(),
                              span.c_str(), f.what()));
    }
  }
  return out;
}

}  // namespace tool
