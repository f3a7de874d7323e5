// Every row kernel this CPU runs against the one-point rule.
#include "render/kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "render/exact.h"
#include "tests/render/pinned.h"
#include "tests/render/windows.h"

namespace {

std::vector<std::string> names() {
  std::vector<std::string> n;
  for (const kernel::rows& k : kernel::available()) n.push_back(k.name);
  return n;
}

// The kernels this CPU lacks are named, as the tests below pass over them.
TEST(Kernel, ChoosesTheFastestThisCpuRuns) {
  EXPECT_EQ(names().front(), kernel::chosen());
  EXPECT_EQ(names().back(), "plain");
#if defined(__x86_64__)
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512vl");
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  EXPECT_EQ(names().size(), 2u + avx2 + avx512);
  std::vector<std::string> lacking;
  for (const char* k : {"avx512", "avx2"})
    if (std::find(names().begin(), names().end(), k) == names().end()) lacking.push_back(k);
  for (const std::string& k : lacking)
    std::printf("[  SKIPPED ] kernel %s: this CPU or its system lacks it\n", k.c_str());
#endif
}

// The pinned starts as rows of Julia points, each among others that finish sooner and
// later, in every lane position (the widest kernel has 32 lanes).
TEST(Kernel, PinnedStartsInEveryLane) {
  constexpr int n = 33;
  for (const kernel::rows& k : kernel::available())
    for (const pinned::start& s : pinned::kStarts)
      for (int at = 0; at < n; ++at) {
        std::vector<float> x(n);
        for (int i = 0; i < n; ++i) x[i] = i == at ? s.x : -2.5f + 0.15f * static_cast<float>(i);
        std::vector<int16_t> got(n);
        k.julia(x.data(), s.y, s.cr, s.ci, got.data(), n);
        for (int i = 0; i < n; ++i)
          ASSERT_EQ(got[i], exact::escape(x[i], s.y, s.cr, s.ci)) << k.name << " at " << at;
        EXPECT_EQ(got[at], s.count) << k.name;
      }
}

// Random windows with the boundary in them, the tiny and zero ones among them; rows of
// lengths that leave every lane count at the end.
TEST(Kernel, RowsEqualTheRuleOnRandomWindows) {
  const int side = 61;
  std::vector<float> xs(side);
  std::vector<int16_t> got(side);
  for (const kernel::rows& k : kernel::available())
    for (const windows::window& w : windows::random(300, side))
      for (int j = 0; j < side; ++j) {
        int n = side - j % 13;
        for (int i = 0; i < n; ++i) xs[i] = w.x(i);
        if (w.julia)
          k.julia(xs.data(), w.y(j), w.cr, w.ci, got.data(), n);
        else
          k.mandel(xs.data(), w.y(j), got.data(), n);
        for (int i = 0; i < n; ++i) {
          int16_t rule = w.julia ? exact::escape(xs[i], w.y(j), w.cr, w.ci)
                                 : exact::escape(0, 0, xs[i], w.y(j));
          ASSERT_EQ(got[i], rule) << k.name << std::hexfloat << " x " << xs[i] << " y " << w.y(j)
                                  << " c " << w.cr << " " << w.ci;
        }
      }
}

TEST(Kernel, EmptyAndShortRows) {
  const float x[3] = {0.3f, -0.1f, 2.0f};
  for (const kernel::rows& k : kernel::available()) {
    int16_t out[3] = {-7, -7, -7};
    k.mandel(x, 0.5f, out, 0);
    EXPECT_EQ(out[0], -7) << k.name;
    k.mandel(x, 0.5f, out, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], exact::escape(0, 0, x[i], 0.5f)) << k.name;
  }
}

// Rows of any floats at all (NaN, infinities, subnormals, huge values) and the points
// around them, in both kinds: every count is the rule's.
TEST(Kernel, AnyFloatsAtAllGetTheRule) {
  std::mt19937 random(5);
  auto any = [&] { return std::bit_cast<float>(static_cast<uint32_t>(random())); };
  for (int t = 0; t < 3000; ++t) {
    const int n = 1 + static_cast<int>(random() % 40);
    std::vector<float> x(n);
    for (float& v : x) v = random() % 2 ? any() : static_cast<float>(random() % 801) / 200 - 2;
    const float y = t % 3 ? any() : 0.5f, cr = any(), ci = t % 5 ? any() : 0.0f;
    std::vector<int16_t> got(n);
    for (const kernel::rows& k : kernel::available()) {
      const bool julia = t % 2;
      if (julia)
        k.julia(x.data(), y, cr, ci, got.data(), n);
      else
        k.mandel(x.data(), y, got.data(), n);
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(got[i], julia ? exact::escape(x[i], y, cr, ci) : exact::escape(0, 0, x[i], y))
            << k.name << std::hexfloat << " x " << x[i] << " y " << y << " c " << cr << " " << ci;
    }
  }
}

}  // namespace

#if defined(__x86_64__)
#include <xmmintrin.h>

namespace {

// A thread whose floating-point control is not the default (as some libraries switch
// on) still gets the rule's counts: the pinned starts, and the Julia c = 0 window, whose
// iterates pass through the subnormals.
TEST(Kernel, ThreadsWithOtherFloatingPointControlGetTheRule) {
  const windows::window w = windows::random(1, 61).front();
  ASSERT_TRUE(w.julia && w.cr == 0 && w.ci == 0);
  struct row {
    std::vector<float> x;
    float y, cr, ci;
  };
  std::vector<row> rows;
  for (int j = 0; j < 61; ++j) {
    rows.push_back({std::vector<float>(61), w.y(j), 0, 0});
    for (int i = 0; i < 61; ++i) rows.back().x[i] = w.x(i);
  }
  for (const pinned::start& s : pinned::kStarts) rows.push_back({{s.x, s.x, s.x}, s.y, s.cr, s.ci});
  const unsigned saved = _mm_getcsr();
  for (unsigned mode : {0x8000u, 0x0040u, 0x6000u, 0x2000u})  // FTZ, DAZ, toward 0, down
    for (const kernel::rows& k : kernel::available())
      for (const row& r : rows) {
        int n = static_cast<int>(r.x.size());
        std::vector<int16_t> got(n);
        _mm_setcsr(saved | mode);
        k.julia(r.x.data(), r.y, r.cr, r.ci, got.data(), n);
        _mm_setcsr(saved);
        for (int i = 0; i < n; ++i)
          ASSERT_EQ(got[i], exact::escape(r.x[i], r.y, r.cr, r.ci)) << k.name << " mode " << mode;
      }
}

}  // namespace
#endif
