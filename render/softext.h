// The extended rule of render/exact.h in software, for targets whose `long double` is
// not the x87 format: a 64-bit significand, each sum rounded to nearest even.
#pragma once

#include <cstdint>

namespace softext {

// A value m * 2^e (negative when neg), m with its top bit set or 0.
struct ext {
  bool neg;
  uint64_t m;
  int e;
};

ext of(double d);                     // exactly
ext add(const ext& a, const ext& b);  // a + b rounded to 64 bits, nearest even
float tofloat(const ext& v);          // rounded to nearest even, subnormals and overflow too
bool below4(const ext& v);

// exact::escape computed with the above: the same counts, slowly.
int16_t escape(float x, float y, float cr, float ci);

}  // namespace softext
