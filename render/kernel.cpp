// The run-time choice of a row kernel: AVX2 where the CPU has it, SSE2 on any other
// x86-64 CPU, the one-point rule elsewhere.
#include "render/kernel.h"

#include <string_view>

#include "render/exact.h"
#include "render/kernel_x86.h"

namespace kernel {

namespace {

void plain_mandel(const float* r, float k, int16_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = exact::escape(0, 0, r[i], k);
}

void plain_julia(const float* x, float y, float cr, float ci, int16_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = exact::escape(x[i], y, cr, ci);
}

const rows kKernels[] = {
#if defined(__x86_64__)
    {"avx2", avx2::mandel_row, avx2::julia_row},
    {"sse2", sse2::mandel_row, sse2::julia_row},
#endif
    {"plain", plain_mandel, plain_julia},
};

bool runs(const rows& k) {
#if defined(__x86_64__)
  if (std::string_view(k.name) == "avx2") {
    __builtin_cpu_init();  // may run before the library's own start-up (a static constructor)
    return __builtin_cpu_supports("avx2") != 0;
  }
#endif
  (void)k;
  return true;
}

const rows& pick() {
  static const rows best = available().front();  // chosen once, on first use
  return best;
}

}  // namespace

std::vector<rows> available() {
  std::vector<rows> r;
  for (const rows& k : kKernels)
    if (runs(k)) r.push_back(k);
  return r;
}

void mandel_row(const float* r, float k, int16_t* out, int n) { pick().mandel(r, k, out, n); }

void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n) {
  pick().julia(x, y, cr, ci, out, n);
}

const char* chosen() { return pick().name; }

}  // namespace kernel
