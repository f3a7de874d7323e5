// The renderers' real arithmetic.
//
// Every working value (edges, point, iterate) is a single-precision float. Each
// assignment is evaluated in x87 extended precision (a 64-bit significand: `long double`
// on x86-64) and rounded to float only where it is stored:
//
//   r  = i * (xx3 / 300) + xx1      quotient, then product, then sum, all extended
//   xx = (x*x - y*y) + r            extended, stored as float
//   y  = (2*x) * y + k              extended, stored as float (old x)
//   loop while n <= 100 and x*x + y*y < 4, the sum extended and never rounded
//
// Plain float arithmetic changes many counts. Double evaluation with the same float
// stores is subtler: it gave identical counts on about 49 million points of real
// windows, yet its individual roundings differ from the extended ones about 3 times in
// 10 million, and starts built for it do change counts (tests/render/pinned.h); so a
// faster evaluation is exact only when each rounding is proven to agree
// (render/certified.h, render/kernel.h). Traps:
// an int times a float is a float product in C++, so the offset is promoted to
// `ext` explicitly; -ffast-math, -Ofast and -mfpmath=387 drop or keep stores in
// registers and break the rule, while the default SSE math at -O2 with
// -ffp-contract=off keeps it. valgrind computes x87 arithmetic at 53 bits, so checks of
// exact counts must run natively.
#pragma once

#include <cfloat>
#include <cstdint>

namespace exact {

using ext = long double;

static_assert(LDBL_MANT_DIG == 64 || LDBL_MANT_DIG == 113,
              "the window arithmetic needs the x87 format or IEEE quadruple precision");

// An IEEE quadruple-precision value, given by its encoding, rounded to a 64-bit
// significand to nearest even: the low 49 of its 112 stored significand bits are rounded
// off in the integer encoding, where a carry steps into the next binade by itself.
inline unsigned __int128 quadround64(unsigned __int128 bits) {
  using u128 = unsigned __int128;
  u128 rest = bits & ((u128{1} << 49) - 1), half = u128{1} << 48;
  bits -= rest;
  if (rest > half || (rest == half && (bits >> 49 & 1))) bits += u128{1} << 49;
  return bits;
}

// v rounded to the 64-bit significand, to nearest even: nothing to do where `long double`
// is the x87 format. Where it is quadruple precision, the quotients, products and sums
// below are either exact in it or (span / 300, x / 100: no long run of equal bits) never
// close enough to a 64-bit rounding boundary for the two roundings to differ.
inline ext round64(ext v) {
#if LDBL_MANT_DIG == 64
  return v;
#else
  return __builtin_bit_cast(ext, quadround64(__builtin_bit_cast(unsigned __int128, v)));
#endif
}

// x / 100 (hundredths to units), rounded to single precision.
inline float hundredths(int16_t v) {
  return static_cast<float>(round64(static_cast<ext>(v) / 100));
}

// The per-pixel step span / 300 (span / points for a picture of another width), not
// rounded to float.
inline ext pixelstep(float span, int32_t points = 300) {
  return round64(static_cast<ext>(span) / points);
}

// The coordinate of offset `o`: o * q + edge, stored as float.
inline float coordinate(int32_t o, ext q, float edge) {
  return static_cast<float>(round64(round64(static_cast<ext>(o) * q) + edge));
}

// Iterations of z -> z^2 + c from z = (x, y) until |z|^2 reaches 4 or the 101st
// iteration is done: 1 to 101. Compiled once (render/exact.cpp), so the renderers and
// any measurement of the bare arithmetic run the same machine code.
// Where `long double` is not the x87 format, the same counts come from portable_escape.
int16_t escape(float x, float y, float cr, float ci);

// The same counts without extended hardware: double evaluation with every rounding
// certified (render/certified.h), the software extended rule (render/softext.h) for a
// point where a certificate fails.
int16_t portable_escape(float x, float y, float cr, float ci);

}  // namespace exact
