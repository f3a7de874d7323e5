// The extended rule without extended hardware, against the hardware on x86.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

#include "render/certified.h"
#include "render/exact.h"
#include "render/softext.h"
#include "tests/render/pinned.h"
#include "tests/render/windows.h"

namespace {

static_assert(LDBL_MANT_DIG == 64, "the reference here is the x87 format");

softext::ext of(long double v) {
  if (v == 0) return {std::signbit(v), 0, 0};
  int e;
  long double f = std::frexp(std::fabs(v), &e);
  return {v < 0, static_cast<uint64_t>(std::ldexp(f, 64)), e - 64};
}

// Single sums where the rounding to 64 bits is close: ties, sticky bits far below (also
// from a full 64-bit operand), cancellation, carries into a new binade.
TEST(Softext, SumsRoundLikeTheHardware) {
  const long double cases[][2] = {
      {1, 0x1p-64L},
      {1, 0x1p-63L},
      {1, 0x1.8p-63L},
      {1 + 0x1p-52L, 0x1p-64L},
      {1, -0x1p-65L},
      {1, 0x1p-200L},
      {1, -0x1p-200L},
      {0x1.fffffffffffffp0L, 0x1p-63L},
      {1, 0x1.0000000000000002p-64L},
      {-1, -0x1.0000000000000002p-64L},
      {1, -0x1.0000000000000002p-65L},
      {0x1.fffffffffffffffep0L, 0x1.0000000000000002p-64L},
      {1, -1},
      {0.75L, -0.5L},
      {-2, 0x1p-70L},
      {0x1p-298L, 0x1p-200L},
      {0x1.8p-149L, 0x1p3L},
      {0x1.fffffp127L, 1},
      {3.5L, 0.5L - 0x1p-60L},
      {0, -0x1p-140L},
  };
  for (const auto& c : cases) {
    softext::ext s = softext::add(of(c[0]), of(c[1]));
    long double hw = c[0] + c[1];
    long double back = std::ldexp(static_cast<long double>(s.m), s.e);
    EXPECT_EQ(s.neg ? -back : back, hw) << std::hexfloat << c[0] << " + " << c[1];
    EXPECT_EQ(softext::tofloat(s), static_cast<float>(hw))
        << std::hexfloat << c[0] << " + " << c[1];
    EXPECT_EQ(softext::below4(s), hw < 4) << std::hexfloat << c[0] << " + " << c[1];
  }
}

// Float conversions at the edges: ties to even, the subnormal grid, overflow.
TEST(Softext, FloatRoundingEdges) {
  const long double cases[] = {
      1 + 0x1p-24L,
      1 + 0x1p-24L + 0x1p-63L,
      1 + 0x3p-24L,
      0x1p-150L,
      0x1.0000000000001p-150L,
      0x1p-151L,
      0x1.8p-149L,
      0x1.8p-148L,
      0x1.fffffffp127L,
      0x1.ffffff8p127L,
      -0x1.ffffffp-127L,
      0x1p-1000L,
  };
  for (long double v : cases)
    EXPECT_EQ(softext::tofloat(of(v)), static_cast<float>(v)) << std::hexfloat << v;
}

TEST(Portable, PinnedStarts) {
  for (const pinned::start& s : pinned::kStarts) {
    EXPECT_EQ(softext::escape(s.x, s.y, s.cr, s.ci), s.count) << std::hexfloat << s.x;
    EXPECT_EQ(exact::portable_escape(s.x, s.y, s.cr, s.ci), s.count) << std::hexfloat << s.x;
  }
}

// Both portable evaluations against the hardware on windows with the boundary in them;
// the certified one gives up only rarely.
TEST(Portable, RandomWindowsEqualTheHardware) {
  int64_t points = 0, unproven = 0;
  windows::each(300, 40, [&](float x, float y, float cr, float ci) {
    int16_t hw = exact::escape(x, y, cr, ci);
    ASSERT_EQ(exact::portable_escape(x, y, cr, ci), hw)
        << std::hexfloat << x << " " << y << " " << cr << " " << ci;
    ++points;
    if (certified::escape(x, y, cr, ci) == 0) {
      ++unproven;
      ASSERT_EQ(softext::escape(x, y, cr, ci), hw);
    }
    if (points % 97 == 0) {
      ASSERT_EQ(softext::escape(x, y, cr, ci), hw);
    }
  });
  EXPECT_LT(unproven * 1000, points);
  std::printf("%lld of %lld points unproven\n", static_cast<long long>(unproven),
              static_cast<long long>(points));
}

}  // namespace

namespace {

using quad = __float128;

quad round64(quad v) {
  return __builtin_bit_cast(quad, exact::quadround64(__builtin_bit_cast(unsigned __int128, v)));
}

// Where long double is quadruple precision each window value is rounded to 64 bits:
// the rounding on the encoding against the conversion to the x87 format, at ties, just
// off them and across a binade.
TEST(Portable, QuadRoundsTo64BitsLikeTheX87Format) {
  const quad one = 1, tie = one / (quad(1ULL << 63) * 2), tiny = tie / quad(1ULL << 48);
  const quad cases[] = {one + tie,
                        one + tie + tiny,
                        one + tie - tiny,
                        one + 3 * tie,
                        2 - tie / 2,
                        -(one + 3 * tie),
                        one / 3,
                        quad(-2) / 300,
                        quad(327.67) / 300,
                        quad(1e-30) + tiny,
                        0,
                        -one};
  for (quad v : cases)
    EXPECT_EQ(static_cast<long double>(round64(v)), static_cast<long double>(v))
        << std::hexfloat << static_cast<long double>(v);
}

// The window coordinates computed in quadruple precision, rounded to 64 bits after each
// operation, against the x87 format, over spans, edges and offsets of every size.
TEST(Portable, QuadCoordinatesEqualTheX87Ones) {
  int64_t differ = 0;
  for (int s = -32768; s < 32768; s += 61) {
    float span = exact::hundredths(static_cast<int16_t>(s));
    quad q = round64(static_cast<quad>(span) / 300);
    exact::ext qx = exact::pixelstep(span);
    for (int e = -32768; e < 32768; e += 1021) {
      float edge = exact::hundredths(static_cast<int16_t>(e));
      for (int16_t o = 0; o < 300; o += 7)
        differ +=
            static_cast<float>(round64(round64(o * q) + edge)) != exact::coordinate(o, qx, edge);
    }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
