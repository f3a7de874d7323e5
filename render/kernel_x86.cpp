// The row kernels for x86-64: AVX-512 (8 doubles a register) and AVX2 (4 doubles), each
// in functions compiled for that instruction set alone, and SSE2 (2 doubles), which every
// x86-64 CPU has; 4 registers interleaved in each. kernel.cpp picks one at run time.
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
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq"))), apply_to = function)
#else
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq")
#endif

namespace kernel::avx512 {

using vd = __m512d;
using vf = __m256;
constexpr int kWidth = 8, kVectors = 4;
// As _mm512_cvtpd_ps and _mm512_cvtps_pd, whose GCC 12 versions warn of an undefined
// register they start from.
inline vf tofloat(vd v) { return __builtin_convertvector(v, vf); }
inline vd todouble(vf v) { return __builtin_convertvector(v, vd); }
inline int same(vf a, vf b) { return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_EQ_OQ)); }
inline int bits(vd mask) { return _mm512_movepi64_mask(_mm512_castpd_si512(mask)); }

#include "render/lanes.h"

}  // namespace kernel::avx512

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
