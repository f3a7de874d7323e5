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
// within 2^-48 of 4, a float midpoint within e of s, or a NaN) the answer is "unknown"
// and the caller evaluates the point by the rule itself.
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

// exact::escape(x, y, cr, ci) when every rounding is proven, 0 when one is not.
inline int16_t escape(float x, float y, float cr, float ci) {
  int16_t n = 0;
  for (;;) {
    double a = static_cast<double>(x) * x - static_cast<double>(y) * y;
    double s = a + cr;
    double p = (2.0 * x) * y + ci;
    float xx;
    if (!store(s, kBound * (std::fabs(a) + std::fabs(s)), xx) ||
        !store(p, kBound * std::fabs(p), y))
      return 0;
    x = xx;
    if (++n > 100) return n;
    double t = static_cast<double>(x) * x + static_cast<double>(y) * y;
    if (t > kAbove4) return n;
    if (!(t < kBelow4)) return 0;
  }
}

}  // namespace certified
