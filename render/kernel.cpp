// The run-time choice of a row kernel: AVX-512 or AVX2 (with FMA) where the CPU has it,
// SSE2 on any other x86-64 CPU, the one-point rule elsewhere.
#include "render/kernel.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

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
    {"avx512", avx512::mandel_row, avx512::julia_row},
    {"avx2", avx2::mandel_row, avx2::julia_row},
    {"sse2", sse2::mandel_row, sse2::julia_row},
#endif
    {"plain", plain_mandel, plain_julia},
};

#if defined(__x86_64__)
// AVX-512 F, DQ and VL in the CPU, and an operating system that saves the vector
// registers they use on a task switch: XCR0 with the SSE, AVX, mask and both ZMM bits set.
bool avx512() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE)) return false;
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 0xE6) != 0xE6) return false;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & bit_AVX512F) && (b & bit_AVX512DQ) && (b & bit_AVX512VL);
}
#endif

bool runs(const rows& k) {
#if defined(__x86_64__)
  if (std::string_view(k.name) == "avx512") return avx512();
  if (std::string_view(k.name) == "avx2") {
    __builtin_cpu_init();  // may run before the library's own start-up (a static constructor)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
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
