// The escape iteration evaluated in double precision, each rounding proven to equal the
// one the extended rule of render/exact.h makes, or given up.
//
// Why double can stand in for extended, and when it cannot. x, y, cr, ci are floats
// (24-bit significands), so every product x*x, y*y, (2x)*y is exact in double (48 bits)
// as in extended; only the sums round, to 53 bits (unit u = 2^-53) in double and to 64
// (w = 2^-64) in extended. With S the exact value of an assignment, s its double result
// and s' its extended one (|fl(v) - v| <= unit * |fl(v)| for rounding to nearest):
//
//   xx: a = fl(x*x - y*y), s = fl(a + cr)   |s - S| <= u (|a| + |s|)
//                                           |s' - S| <= w (|a'| + |s'|) < 0.001 u (|a| + |s|)
//   y:  s = fl((2x)*y + ci)                 |s - S| <= u |s|, |s' - S| < 0.001 u |s|
//
// so |s' - s| < 1.001 u (|a| + |s|) (a = 0 for y). The certificate takes
// e = kBound (|a| + |s|) = 4u (|a| + |s|) and rounds s - e and s + e to float. Even after
// the double rounding of s - e, s + e and of e itself (each at most u of its value) the
// interval [fl(s - e), fl(s + e)] still holds s and s'; rounding to nearest is monotone,
// so when both ends round to the same float, s and s' do too: that float is what the rule
// stores. Tiny and zero values need no special case: a zero sum has e = 0 and is exact,
// and the conversion rounds subnormal floats correctly.
//
// The test x*x + y*y < 4: t = fl(x*x + y*y) is within 4u t of the exact sum, so t below
// kBelow4 puts the exact sum, and with it the extended one, under 4 by far more than
// extended's last place near 4; t above kAbove4 puts both above 4. In between (|z|^2
// within 2^-48 of 4, a float midpoint within e of s, or a NaN) a second proof is tried:
// a sum that double computes exactly (two-sum error 0) is exact in extended too. Failing
// both, the answer is "unknown" and the caller evaluates the point by the rule itself.
//
// Needs -ffp-contract=off (no fused multiply-add), as the rule itself does.
#pragma once

#include <cmath>
#include <cstdint>

namespace certified {

inline constexpr double kBound = 0x1p-51;
inline constexpr double kBelow4 = 4 - 0x1p-48, kAbove4 = 4 + 0x1p-48;

// f = the float that s rounds to, if everything within e of s rounds to it.
inline bool store(double s, double e, float& f) {
  float lo = static_cast<float>(s - e), hi = static_cast<float>(s + e);
  f = lo;
  return lo == hi;
}

// Whether s = fl(a + b) is the exact sum (the error term of the classic two-sum is 0).
inline bool exactsum(double a, double b, double s) {
  double bb = s - a, aa = s - bb;
  return (a - aa) + (b - bb) == 0;
}

// One step z -> z^2 + c under the rule, true when both stores are proven. A sum that
// double computes exactly is exact in extended too, so its float is certain even on a
// rounding midpoint: that is the second, slower proof, for the values with few
// significant bits (coordinates of round numbers, their first iterates) that land on
// midpoints far more often than chance.
inline bool step(float& x, float& y, float cr, float ci) {
  double xx = static_cast<double>(x) * x, yy = static_cast<double>(y) * y;
  double a = xx - yy, s = a + cr;
  double p = (2.0 * x) * y, im = p + ci;
  float re;
  if (!store(s, kBound * (std::fabs(a) + std::fabs(s)), re)) {
    if (!exactsum(xx, -yy, a) || !exactsum(a, cr, s)) return false;
    re = static_cast<float>(s);
  }
  if (!store(im, kBound * std::fabs(im), y)) {
    if (!exactsum(p, ci, im)) return false;
    y = static_cast<float>(im);
  }
  x = re;
  return true;
}

// x*x + y*y < 4 under the rule: 1 yes, 0 no, -1 not proven.
inline int below4(float x, float y) {
  double xx = static_cast<double>(x) * x, yy = static_cast<double>(y) * y, t = xx + yy;
  if (t < kBelow4) return 1;
  if (t > kAbove4) return 0;
  return exactsum(xx, yy, t) ? t < 4 : -1;
}

// exact::escape(x, y, cr, ci) when every rounding is proven, 0 when one is not. An
// iterate equal (as a real pair) to the one four steps before it closes a cycle of
// proven iterates inside 4: the step is a function of the iterate alone, so the orbit
// repeats them for ever and the count is 101 (most orbits inside the main cardioid and
// the big bulb settle on such a cycle of period 1, 2 or 4 within a few dozen steps).
inline int16_t escape(float x, float y, float cr, float ci) {
  float sx = x, sy = y;  // the iterate at the last multiple of four steps
  for (int16_t n = 1;; ++n) {
    if (!step(x, y, cr, ci) && n <= 100) return 0;
    if (n > 100) return n;  // the 101st step's stores decide nothing
    int below = below4(x, y);
    if (below <= 0) return below == 0 ? n : int16_t{0};
    if (n % 4 == 0) {
      if (x == sx && y == sy) return 101;
      sx = x, sy = y;
    }
  }
}

}  // namespace certified
