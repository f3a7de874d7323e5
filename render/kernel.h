// Rows of escape counts at once, for pictures of any size: the same counts as
// exact::escape on every point, computed by the fastest kernel this CPU runs.
#pragma once

#include <cstdint>
#include <vector>

namespace kernel {

// out[i] = exact::escape(0, 0, r[i], k) for i < n: a row of Mandelbrot points.
void mandel_row(const float* r, float k, int16_t* out, int n);

// out[i] = exact::escape(x[i], y, cr, ci) for i < n: a row of Julia points.
void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n);

// The kernel picked for this CPU at run time: "avx512", "avx2", "sse2" or "plain".
const char* chosen();

// Every kernel this CPU can run, fastest first (the first is the one chosen), for tests
// and measurements that compare them.
struct rows {
  const char* name;
  void (*mandel)(const float* r, float k, int16_t* out, int n);
  void (*julia)(const float* x, float y, float cr, float ci, int16_t* out, int n);
};
std::vector<rows> available();

}  // namespace kernel
