// Every row kernel against the one-point rule, where this CPU runs it; the choice of a
// kernel by name.
#include "render/kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "render/exact.h"
#include "tests/render/pinned.h"
#include "tests/render/windows.h"

namespace {

const char* const kAll[] = {"avx512", "avx2", "sse2", "plain"};

// The kernels this CPU runs, fastest first; every other is named and refused.
TEST(Kernel, ChoosesTheFastestThisCpuRuns) {
  std::vector<std::string> names;
  for (const kernel::rows& k : kernel::available()) names.push_back(k.name);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "plain");
  EXPECT_EQ(kernel::choose(nullptr)->name, names.front());
  EXPECT_EQ(kernel::choose("")->name, names.front());
  const char* asked = std::getenv(kernel::kChoice);
  EXPECT_EQ(kernel::chosen(), kernel::choose(asked) ? kernel::choose(asked)->name : names.front());
#if defined(__x86_64__)
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512vl");
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  EXPECT_EQ(names.size(), 2u + avx2 + avx512);
#endif
  std::string runs;
  for (const std::string& n : names) runs += (runs.empty() ? " " : ", ") + n;
  const std::string lacks = ": this CPU does not run that kernel; the kernels this CPU runs are";
  for (const char* k : kAll) {
    SCOPED_TRACE(k);
    const bool has = std::find(names.begin(), names.end(), k) != names.end();
    ASSERT_EQ(kernel::choose(k) != nullptr, has);
    if (has) {
      EXPECT_EQ(kernel::choose(k)->name, std::string(k));
      EXPECT_EQ(kernel::refusal(k), "");
    } else {
      EXPECT_EQ(kernel::refusal(k), std::string("FRACTAIS_KERNEL=") + k + lacks + runs);
    }
  }
  // Unknown names, as given but on one line and at most 40 bytes of them.
  const struct {
    const char* asked;
    std::string shown;
  } unknown[] = {{"AVX2", "AVX2"},
                 {"avx2 ", "avx2 "},
                 {"fastest\n", "fastest?"},
                 {"two\nlines\x1b[m", "two?lines?[m"},
                 {"0123456789012345678901234567890123456789+tail",
                  "0123456789012345678901234567890123456789"}};
  for (const auto& u : unknown) {
    EXPECT_EQ(kernel::choose(u.asked), nullptr) << u.asked;
    EXPECT_EQ(kernel::refusal(u.asked),
              "FRACTAIS_KERNEL=" + u.shown +
                  ": no kernel of that name; the kernels this CPU runs are" + runs);
  }
}

// Each kernel by its name: run where this CPU runs it, and skipped, naming it, where not.
class Rows : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const kernel::rows* found = kernel::choose(GetParam());
    if (!found) GTEST_SKIP() << "kernel " << GetParam() << ": this CPU or its system lacks it";
    k = *found;
  }
  kernel::rows k{};
};

INSTANTIATE_TEST_SUITE_P(Kernel, Rows, ::testing::ValuesIn(kAll),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param);
                         });

// The pinned starts as rows of Julia points, each among others that finish sooner and
// later, in every lane position (the widest kernel has 32 lanes).
TEST_P(Rows, PinnedStartsInEveryLane) {
  constexpr int n = 33;
  for (const pinned::start& s : pinned::kStarts)
    for (int at = 0; at < n; ++at) {
      std::vector<float> x(n);
      for (int i = 0; i < n; ++i) x[i] = i == at ? s.x : -2.5f + 0.15f * static_cast<float>(i);
      std::vector<int16_t> got(n);
      k.julia(x.data(), s.y, s.cr, s.ci, got.data(), n);
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(got[i], exact::escape(x[i], s.y, s.cr, s.ci)) << "at " << at;
      EXPECT_EQ(got[at], s.count);
    }
}

// Random windows with the boundary in them, the tiny and zero ones among them; rows of
// lengths that leave every lane count at the end.
TEST_P(Rows, EqualTheRuleOnRandomWindows) {
  const int side = 61;
  std::vector<float> xs(side);
  std::vector<int16_t> got(side);
  for (const windows::window& w : windows::random(300, side))
    for (int j = 0; j < side; ++j) {
      int n = side - j % 13;
      for (int i = 0; i < n; ++i) xs[i] = w.x(i);
      if (w.julia)
        k.julia(xs.data(), w.y(j), w.cr, w.ci, got.data(), n);
      else
        k.mandel(xs.data(), w.y(j), got.data(), n);
      for (int i = 0; i < n; ++i) {
        int16_t rule =
            w.julia ? exact::escape(xs[i], w.y(j), w.cr, w.ci) : exact::escape(0, 0, xs[i], w.y(j));
        ASSERT_EQ(got[i], rule) << std::hexfloat << " x " << xs[i] << " y " << w.y(j) << " c "
                                << w.cr << " " << w.ci;
      }
    }
}

TEST_P(Rows, EmptyAndShort) {
  const float x[3] = {0.3f, -0.1f, 2.0f};
  int16_t out[3] = {-7, -7, -7};
  k.mandel(x, 0.5f, out, 0);
  EXPECT_EQ(out[0], -7);
  k.mandel(x, 0.5f, out, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], exact::escape(0, 0, x[i], 0.5f));
}

// Rows of any floats at all (NaN, infinities, subnormals, huge values) and the points
// around them, in both kinds: every count is the rule's.
TEST_P(Rows, AnyFloatsAtAllGetTheRule) {
  std::mt19937 random(5);
  auto any = [&] { return std::bit_cast<float>(static_cast<uint32_t>(random())); };
  for (int t = 0; t < 3000; ++t) {
    const int n = 1 + static_cast<int>(random() % 40);
    std::vector<float> x(n);
    for (float& v : x) v = random() % 2 ? any() : static_cast<float>(random() % 801) / 200 - 2;
    const float y = t % 3 ? any() : 0.5f, cr = any(), ci = t % 5 ? any() : 0.0f;
    std::vector<int16_t> got(n);
    const bool julia = t % 2;
    if (julia)
      k.julia(x.data(), y, cr, ci, got.data(), n);
    else
      k.mandel(x.data(), y, got.data(), n);
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(got[i], julia ? exact::escape(x[i], y, cr, ci) : exact::escape(0, 0, x[i], y))
          << std::hexfloat << " x " << x[i] << " y " << y << " c " << cr << " " << ci;
  }
}

}  // namespace

#if defined(__x86_64__)
#include <xmmintrin.h>

namespace {

// A thread whose floating-point control is not the default (as some libraries switch
// on) still gets the rule's counts: the pinned starts, and the Julia c = 0 window, whose
// iterates pass through the subnormals.
TEST_P(Rows, ThreadsWithOtherFloatingPointControlGetTheRule) {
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
    for (const row& r : rows) {
      int n = static_cast<int>(r.x.size());
      std::vector<int16_t> got(n);
      _mm_setcsr(saved | mode);
      k.julia(r.x.data(), r.y, r.cr, r.ci, got.data(), n);
      _mm_setcsr(saved);
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(got[i], exact::escape(r.x[i], r.y, r.cr, r.ci)) << " mode " << mode;
    }
}

}  // namespace
#endif
