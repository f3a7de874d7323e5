// Extended-precision sums in integer arithmetic. A 128-bit accumulator holds both
// aligned significands; bits shifted out below it leave a sticky 1 in its last bit,
// which rounds like the lost bits since the rounding point is always more than one bit
// above it.
#include "render/softext.h"

#include <bit>
#include <cmath>

namespace softext {

namespace {

using u128 = unsigned __int128;

int leadingzeros(u128 v) {
  uint64_t hi = static_cast<uint64_t>(v >> 64);
  return hi ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<uint64_t>(v));
}

bool smaller(const ext& a, const ext& b) {
  if (a.m == 0 || b.m == 0) return a.m < b.m;
  return a.e != b.e ? a.e < b.e : a.m < b.m;
}

// v * 2^e rounded to `bits` significant bits, v != 0: the significand and its exponent.
void round(u128 v, int e, int drop, uint64_t& m, int& out) {
  u128 kept = v >> drop, rest = v - (kept << drop), half = static_cast<u128>(1) << (drop - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  out = e + drop;
  if (kept >> 64) {  // carried into a new top bit: 2^64 is 2^63 one binade up
    kept >>= 1;
    ++out;
  }
  m = static_cast<uint64_t>(kept);
}

}  // namespace

ext of(double d) {
  if (d == 0) return {std::signbit(d), 0, 0};
  if (!std::isfinite(d)) return {d < 0, uint64_t{1} << 63, 1 << 20};  // beyond every float
  int e;
  double f = std::frexp(std::fabs(d), &e);  // [0.5, 1)
  return {d < 0, static_cast<uint64_t>(std::ldexp(f, 64)), e - 64};
}

ext add(const ext& x, const ext& y) {
  const ext& a = smaller(x, y) ? y : x;
  const ext& b = smaller(x, y) ? x : y;
  if (b.m == 0) return a.m == 0 ? ext{a.neg && b.neg, 0, 0} : a;
  // Units of 2^(a.e - 63): a's significand at bits 126..63, b's below it.
  u128 A = static_cast<u128>(a.m) << 63, B = static_cast<u128>(b.m) << 63;
  int d = a.e - b.e;
  if (d >= 127) {
    B = 1;
  } else if (d > 0) {
    bool lost = (B & ((static_cast<u128>(1) << d) - 1)) != 0;
    B = (B >> d) | lost;
  }
  u128 v = a.neg == b.neg ? A + B : A - B;
  if (v == 0) return {false, 0, 0};
  int top = 127 - leadingzeros(v);
  ext r{a.neg, 0, 0};
  if (top >= 64)
    round(v, a.e - 63, top - 63, r.m, r.e);
  else {  // cancellation of a close pair: exact
    r.m = static_cast<uint64_t>(v) << (63 - top);
    r.e = a.e - 63 - (63 - top);
  }
  return r;
}

float tofloat(const ext& v) {
  if (v.m == 0) return v.neg ? -0.0f : 0.0f;
  // Keep 24 bits, or fewer down to the subnormal grid 2^-149.
  int drop = 40;
  if (v.e + drop < -149) drop = -149 - v.e;
  float f;
  if (drop > 65) {
    f = 0;  // below half the smallest subnormal
  } else {
    uint64_t m;
    int e;
    round(v.m, v.e, drop, m, e);
    f = std::ldexp(static_cast<float>(m), e);  // exact, or the overflow to infinity
  }
  return v.neg ? -f : f;
}

bool below4(const ext& v) { return v.neg || v.m == 0 || v.e + 63 < 2; }

int16_t escape(float x, float y, float cr, float ci) {
  int16_t n = 0;
  do {
    ext a = add(of(static_cast<double>(x) * x), of(-static_cast<double>(y) * y));
    float xx = tofloat(add(a, of(cr)));
    y = tofloat(add(of((2.0 * x) * y), of(ci)));
    x = xx;
    ++n;
  } while (n <= 100 && below4(add(of(static_cast<double>(x) * x), of(static_cast<double>(y) * y))));
  return n;
}

}  // namespace softext
