// The row kernels against the one-point rule.
#include "render/kernel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/exact.h"

namespace {

TEST(Kernel, RowsEqualTheRuleOnRandomWindows) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> corner(-2, 1), span(1e-4f, 3);
  const int n = 301;
  std::vector<float> xs(n);
  std::vector<int16_t> got(n);
  for (int w = 0; w < 40; ++w) {
    float x0 = corner(rng), y0 = corner(rng), s = span(rng);
    for (int i = 0; i < n; ++i) xs[i] = x0 + s * i / n;
    kernel::mandel_row(xs.data(), y0, got.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(got[i], exact::escape(0, 0, xs[i], y0)) << i;
    kernel::julia_row(xs.data(), y0, -0.75f, 0.1f, got.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(got[i], exact::escape(xs[i], y0, -0.75f, 0.1f)) << i;
  }
}

}  // namespace
