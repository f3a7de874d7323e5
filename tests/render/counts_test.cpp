// Iteration counts of single points and of whole pictures against the reference.
#include <gtest/gtest.h>

#include "render/bands.h"
#include "render/render.h"
#include "render/exact.h"
#include "tests/render/pinned.h"
#include "tests/render/reference.h"

namespace {

struct point_case {
  float r, k;
  int16_t count;
};

TEST(Counts, MandelbrotPoints) {
  const point_case cases[] = {
      {0, 0, 101},      // inside: stays at 0
      {-1, 0, 101},     // inside: 0, -1, 0, -1, ...
      {0, 1, 101},      // inside: falls into the cycle -1+i, -i
      {0.25f, 0, 101},  // the cusp: creeps towards 1/2
      {2, 0, 1},        // |c|^2 = 4 exactly: strict comparison ends at once
      {-2, 0, 1},       // in the set, yet its first iterate has |z|^2 = 4
      {0, 2, 1},       {1.5f, 1.5f, 1}, {1, 0, 2},  // 1, 2
      {0.5f, 0, 5},                                 // 0.5, 0.75, 1.0625, 1.6289, 3.1533
  };
  for (const point_case& c : cases)
    EXPECT_EQ(mandelcount(c.r, c.k), c.count) << c.r << " + " << c.k << "i";
}

TEST(Counts, JuliaPoints) {
  const point_case cases[] = {
      {0, 0, 101},     {0.99f, 0, 101},  // inside the unit disc
      {0, -0.7f, 101}, {1.5f, 0, 1},     // |z0|^2 >= 2: the first iterate is already out
      {1, 1, 1},                         // |z0|^2 = 2: first iterate 2i, |z|^2 = 4
      {1.1f, 0, 3},                      // 1.21, 1.4641, 2.1436
  };
  for (const point_case& c : cases)
    EXPECT_EQ(juliacount(c.r, c.k, 0, 0), c.count) << c.r << " + " << c.k << "i";
}

// Starts built so that one rounding of an assignment decides the count: any evaluation
// other than the extended one with float stores gets at least one of them wrong.
TEST(Counts, StartsPinnedByTheRounding) {
  for (const pinned::start& s : pinned::kStarts)
    EXPECT_EQ(exact::escape(s.x, s.y, s.cr, s.ci), s.count)
        << std::hexfloat << s.x << ", " << s.y << ", " << s.cr << ", " << s.ci;
}

// Counts either side of every band edge, with the readers' lowest band.
TEST(Bands, Edges) {
  const struct {
    int16_t n;
    int colour;
  } cases[] = {
      {101, 0}, {98, 0},  {97, 5},  {95, 5},    {94, 14},    {85, 14},     {84, 12},
      {75, 12}, {74, 10}, {65, 10}, {64, 9},    {55, 9},     {54, 13},     {45, 13},
      {44, 14}, {35, 14}, {34, 3},  {15, 3},    {14, 12},    {10, 12},     {9, 2},
      {1, 2},   {0, 2},   {-1, 2},  {-1000, 2}, {-1001, -1}, {-32768, -1}, {32767, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(bandcolour(c.n), c.colour) << c.n;
}

// The whole-picture checks are only worth something if a different rounding shows up
// in them: plain float arithmetic must change some counts of the pictures they use.
TEST(Counts, PlainFloatArithmeticChangesTheCheckedPictures) {
  const struct {
    const char* what;
    std::vector<int16_t> exact, plain;
  } cases[] = {
      {"mandelbrot step 1", reference::mandel<long double>(-200, -150, 300, 300, 1),
       reference::mandel<float>(-200, -150, 300, 300, 1)},
      {"mandelbrot step 2", reference::mandel<long double>(-200, -150, 300, 300, 2),
       reference::mandel<float>(-200, -150, 300, 300, 2)},
      {"julia step 2", reference::julia<long double>(-200, -200, 400, 2, -75, 10),
       reference::julia<float>(-200, -200, 400, 2, -75, 10)},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.exact.size(), c.plain.size());
    int differ = 0;
    for (size_t p = 0; p < c.exact.size(); ++p) differ += c.exact[p] != c.plain[p];
    EXPECT_GT(differ, 0) << c.what;
  }
}

}  // namespace
