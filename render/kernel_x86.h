// The x86-64 row kernels behind render/kernel.h; avx2:: only where the CPU has AVX2.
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
}  // namespace kernel
