// The run-time choice of a row kernel: AVX-512 or AVX2 (with FMA) where the CPU has it,
// SSE2 on any other x86-64 CPU, the one-point rule elsewhere; or the one FRACTAIS_KERNEL
// names, where the CPU runs it.
#include "render/kernel.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
// What the CPU has (CPUID leaf 1 ECX, leaf 7 EBX) and which register states the operating
// system saves on a task switch (XCR0), asked only when a kernel is first chosen: a CPUID
// costs microseconds in a virtual machine, and the compiler's own CPU test would ask
// dozens at every start of every program linked with this.
//
//   kernel   leaf 1 ECX        leaf 7 EBX               XCR0
//   avx512   OSXSAVE           AVX512F, DQ, VL           SSE, AVX, opmask, ZMM 0-15, 16-31
//   avx2     OSXSAVE, FMA      AVX2                      SSE, AVX
bool has(unsigned ecx1, unsigned ebx7, unsigned xcr0) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || (c & ecx1) != ecx1) return false;
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & xcr0) != xcr0) return false;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & ebx7) == ebx7;
}
#endif

bool runs(const rows& k) {
#if defined(__x86_64__)
  if (std::string_view(k.name) == "avx512")
    return has(0, bit_AVX512F | bit_AVX512DQ | bit_AVX512VL, 0xE6);
  if (std::string_view(k.name) == "avx2") return has(bit_FMA, bit_AVX2, 0x06);
#endif
  (void)k;
  return true;
}

const rows& pick() {
  static const rows best = [] {
    const rows* k = choose(std::getenv(kChoice));
    return k ? *k : available().front();
  }();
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

const rows* choose(const char* asked) {
  static const std::vector<rows> runnable = available();
  if (!asked || !*asked) return &runnable.front();
  for (const rows& k : runnable)
    if (std::string_view(k.name) == asked) return &k;
  return nullptr;
}

std::string refusal(const char* asked) {
  if (asked == nullptr || choose(asked)) return "";
  // The value as given, its control bytes shown as '?' so that the report stays one line.
  std::string value(asked, std::min<size_t>(std::strlen(asked), 40));
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  bool known = false;
  for (const rows& k : kKernels) known = known || value == k.name;
  std::string line = std::string(kChoice) + "=" + value + ": " +
                     (known ? "this CPU does not run that kernel" : "no kernel of that name") +
                     "; the kernels this CPU runs are";
  const char* sep = " ";
  for (const rows& k : available()) {
    line += sep;
    line += k.name;
    sep = ", ";
  }
  return line;
}

std::string refused() { return refusal(std::getenv(kChoice)); }

const char* chosen() { return pick().name; }

}  // namespace kernel
