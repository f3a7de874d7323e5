// The row kernels for x86-64: AVX2 (4 doubles a register, 4 registers interleaved) in
// functions compiled for AVX2 alone, and SSE2 (2 doubles, 4 registers), which every
// x86-64 CPU has. kernel.cpp picks one at run time.
#if defined(__x86_64__)

#include <immintrin.h>

#include <bit>

#include <cstdint>

#include "render/certified.h"
#include "render/exact.h"
#include "render/kernel_x86.h"

namespace kernel {

// The certificates assume IEEE double arithmetic: rounding to nearest, subnormals kept.
// A thread whose SSE control word says otherwise (flush to zero, denormals as zero,
// another rounding) gets the rule point by point.
inline bool ieee() { return (_mm_getcsr() & 0xE040) == 0; }

}  // namespace kernel

namespace kernel::sse2 {

using vd = __m128d;
using vf = __m128;
constexpr int kWidth = 2, kVectors = 4;
inline vf tofloat(vd v) { return _mm_cvtpd_ps(v); }
inline vd todouble(vf v) { return _mm_cvtps_pd(v); }
inline int same(vf a, vf b) { return _mm_movemask_ps(_mm_cmpeq_ps(a, b)) & 3; }
inline int bits(vd mask) { return _mm_movemask_pd(mask); }

#include "render/lanes.h"

}  // namespace kernel::sse2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
// Every function passing 256-bit vectors is internal to this AVX2 part: the note that
// their calling convention differs from code without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kernel::avx2 {

using vd = __m256d;
using vf = __m128;
constexpr int kWidth = 4, kVectors = 4;
inline vf tofloat(vd v) { return _mm256_cvtpd_ps(v); }
inline vd todouble(vf v) { return _mm256_cvtps_pd(v); }
inline int same(vf a, vf b) { return _mm_movemask_ps(_mm_cmpeq_ps(a, b)); }
inline int bits(vd mask) { return _mm256_movemask_pd(mask); }

#include "render/lanes.h"

}  // namespace kernel::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
