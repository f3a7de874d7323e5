// The x86-64 row kernels behind render/kernel.h; avx2:: and avx512:: only where the
// CPU (and for AVX-512 the operating system) has them.
#pragma once

#include <cstdint>

namespace kernel {
namespace sse2 {
void mandel_row(const float* r, float k, int16_t* out, int n);
void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n);
}  // namespace sse2
namespace avx2 {
void mandel_row(const float* r, float k, int16_t* out, int n);
void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n);
}  // namespace avx2
namespace avx512 {
void mandel_row(const float* r, float k, int16_t* out, int n);
void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n);
}  // namespace avx512
}  // namespace kernel
