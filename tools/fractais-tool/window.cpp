// The windows of `image`: hundredths, decimals, or the header of a data file.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "render/exact.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/datafiles.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

window inhundredths(const view& v) {
  return {v.julia,
          exact::hundredths(v.x1),
          exact::hundredths(v.x2),
          exact::hundredths(v.span),
          exact::hundredths(v.cr),
          exact::hundredths(v.ci)};
}

namespace {

// The decimal rounded to the 64-bit significand (strtold rounds correctly, as the
// extended quotient of hundredths does), then to single precision: x / 100 for every
// value in hundredths.
float decimal(const std::string& name, const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const exact::ext v = std::strtold(text.c_str(), &end);
  const float f = static_cast<float>(exact::round64(v));
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(f) ||
      std::isspace(static_cast<unsigned char>(text[0])))
    throw failure("--window " + name + " " + text + " is no decimal number");
  return f;
}

// The distance from |v| to the next float up.
float resolution(float v) {
  v = std::fabs(v);
  return std::nextafter(v, INFINITY) - v;
}

// The coarsest resolution of the picture's corners with a span of `span` at `size` (the
// rows go on downwards at the columns' step).
float coarsest(const window& w, imagesize size, float span) {
  const float right = w.left + span, bottom = w.top + span * float(size.height) / float(size.width);
  return std::max({resolution(w.left), resolution(right), resolution(w.top), resolution(bottom)});
}

std::string shortest(float v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

}  // namespace

window indecimals(const std::string& left, const std::string& top, const std::string& span,
                  const view& julia, imagesize size, int aa) {
  window w = inhundredths(julia);
  w.left = decimal("LEFT", left);
  w.top = decimal("TOP", top);
  w.span = decimal("SPAN", span);
  if (!(w.span > 0)) throw failure("--window SPAN " + span + " is not above 0");
  const int columns = size.width * aa;
  const float step = w.span / float(columns);
  if (step >= coarsest(w, size, w.span)) return w;
  // The smallest span whose step reaches the resolution: a wider span may reach coarser
  // coordinates, so until it holds.
  float least = w.span;
  for (int i = 0; i < 64 && least / float(columns) < coarsest(w, size, least); ++i)
    least = coarsest(w, size, least) * float(columns);
  throw failure("--window: a step of " + shortest(step) + " between samples is below single " +
                "precision's resolution there (" + shortest(coarsest(w, size, w.span)) +
                "); the smallest span that works at this size is " + shortest(least));
}

window ofdatafile(const std::string& path) {
  const datafile d = readdatafile(path);
  view v;
  v.julia = d.kind == datakind::julia;
  v.x1 = d.view.x1;
  v.x2 = d.view.x2;
  v.span = d.view.x3;
  if (v.julia) {
    const int cr = creal(d.julia), ci = cimag(d.julia);
    if (cr < -32768 || cr > 32767 || ci < -32768 || ci > 32767)
      throw failure(path + ": damaged header: c is outside 16 bits");
    v.cr = int16_t(cr);
    v.ci = int16_t(ci);
  }
  return inhundredths(v);
}

}  // namespace tool
