#include "tools/fractais-tool/windows.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "host/messages.h"
#include "render/exact.h"
#include "tools/fractais-tool/datafiles.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/values.h"

namespace tool {

window inhundredths(const hundredths_window& h) {
  return {h.julia,
          exact::hundredths(h.left),
          exact::hundredths(h.top),
          exact::hundredths(h.span),
          exact::hundredths(h.cr),
          exact::hundredths(h.ci)};
}

namespace {

// A decimal (or a value made of decimals) rounded to the 64-bit significand, as the
// extended quotient of hundredths is, then to single precision: x / 100 for every value
// in hundredths. `what` names it for the message of a value no float holds.
float single(exact::ext v, const std::string& what) {
  const float f = static_cast<float>(exact::round64(v));
  if (!std::isfinite(f))
    throw failure(host::trf("%s is too large for single precision", what.c_str()));
  return f;
}

// The distance from |v| to the next float up.
float resolution(float v) {
  v = std::fabs(v);
  return std::nextafter(v, INFINITY) - v;
}

// The coarsest resolution of the picture's corners with a span of `span` at `size`.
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

// `w` when its span is above 0 and its step between samples reaches single precision's
// resolution; `spanname` and `option` name the span and the form in the messages.
window checked(const window& w, const std::string& spanname, const std::string& spantext,
               const std::string& option, imagesize size, int aa) {
  needwidth(w, spanname, spantext);
  const int columns = size.width * aa;
  const float step = w.span / float(columns);
  if (step >= coarsest(w, size, w.span)) return w;
  // The smallest span whose step reaches the resolution: a wider span may reach coarser
  // coordinates, so until it holds.
  float least = w.span;
  for (int i = 0; i < 64 && least / float(columns) < coarsest(w, size, least); ++i)
    least = coarsest(w, size, least) * float(columns);
  throw failure(host::trf(
      "%s: a step of %s between samples is below single precision's resolution there (%s); "
      "the smallest span that works at this size is %s",
      option.c_str(), shortest(step).c_str(), shortest(coarsest(w, size, w.span)).c_str(),
      shortest(least).c_str()));
}

}  // namespace

void needwidth(const window& w, const std::string& name, const std::string& text) {
  if (!(w.span > 0))
    throw failure(host::trf("%s %s is not above 0: a picture needs a window of some width",
                            name.c_str(), text.c_str()));
}

window indecimals(const std::string& left, const std::string& top, const std::string& span,
                  const hundredths_window& julia, imagesize size, int aa) {
  window w = inhundredths(julia);
  w.left = single(decimalnumber("--window LEFT", left), "--window LEFT " + left);
  w.top = single(decimalnumber("--window TOP", top), "--window TOP " + top);
  w.span = single(decimalnumber("--window SPAN", span), "--window SPAN " + span);
  return checked(w, "--window SPAN", span, "--window", size, aa);
}

window centred(const std::string& cr, const std::string& ci, const std::string& span,
               const hundredths_window& julia, imagesize size, int aa) {
  const exact::ext re = decimalnumber("--center CR", cr), im = decimalnumber("--center CI", ci);
  const exact::ext s = decimalnumber("--span", span);
  // The span across the shorter side; the width's span and the height's at the same step.
  const exact::ext w = size.width, h = size.height;
  const exact::ext across = size.width <= size.height ? s : s * w / h;
  const exact::ext down = size.width <= size.height ? s * h / w : s;
  window c = inhundredths(julia);
  c.span = single(across, "--span " + span);
  c.left = single(re - across / 2, "--center CR " + cr);
  c.top = single(im - down / 2, "--center CI " + ci);
  return checked(c, "--span", span, "--center", size, aa);
}

window ofdatafile(const std::string& path) {
  const datafile d = readdatafile(path);
  if (d.length < 2u * unsigned(headerwords(d.kind)))
    throw failure(host::trf(
        "%s incomplete: the file ends within its header, which holds the window", path.c_str()));
  hundredths_window h;
  h.julia = d.kind == datakind::julia;
  h.left = d.header.x1;
  h.top = d.header.x2;
  h.span = d.header.x3;
  if (h.julia) {
    const int cr = creal(d.julia), ci = cimag(d.julia);
    if (cr < -32768 || cr > 32767 || ci < -32768 || ci > 32767)
      throw failure(
          host::trf("%s: its constant c is outside 16 bits (-32768 to 32767)", path.c_str()));
    h.cr = int16_t(cr);
    h.ci = int16_t(ci);
  }
  const window w = inhundredths(h);
  if (!(w.span > 0))
    throw failure(
        host::trf("%s: its span %g is not above 0: a picture needs a window of some width",
                  path.c_str(), double(w.span)));
  return w;
}

}  // namespace tool
