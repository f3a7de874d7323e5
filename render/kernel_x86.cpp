// The row kernels for x86-64: AVX-512 F, DQ and VL (8 doubles a register) and AVX2 with
// FMA (4 doubles), each in functions compiled for that instruction set alone, and SSE2 (2
// doubles), which every x86-64 CPU has; 4 registers interleaved (3 for AVX2, whose 16
// registers hold no more lanes without spilling them every step). kernel.cpp picks one
// at run time.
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

// For each mask of four lanes, the rank of each lane among the mask's: the permutation
// that moves p[0], p[1], ... into the masked lanes in order.
struct expansions {
  alignas(16) int32_t at[16][4];
};
constexpr expansions kExpand4 = [] {
  expansions e{};
  for (int m = 0; m < 16; ++m)
    for (int l = 0; l < 4; ++l)
      e.at[m][l] = std::popcount(static_cast<unsigned>(m & ((1 << l) - 1)));
  return e;
}();

// All bits set in the lanes of each mask of four lanes, none in the others: 4 int32.
struct masks {
  alignas(16) int32_t on[16][4];
};
constexpr masks kMasks4 = [] {
  masks e{};
  for (int m = 0; m < 16; ++m)
    for (int l = 0; l < 4; ++l) e.on[m][l] = -(m >> l & 1);
  return e;
}();

// The points of the SSE2 and AVX2 lanes, four int32 (render/lanes.h): next, next + 1, ...
// in the lanes of mask m, in order, p elsewhere; to and from memory.
inline __m128i nextpoints(__m128i p, int m, int next) {
  const __m128i on = _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks4.on[m]));
  const __m128i at = _mm_load_si128(reinterpret_cast<const __m128i*>(kExpand4.at[m]));
  const __m128i to = _mm_add_epi32(at, _mm_set1_epi32(next));
  return _mm_or_si128(_mm_andnot_si128(on, p), _mm_and_si128(on, to));
}
inline void storepoints(int32_t* to, __m128i p) {
  _mm_store_si128(reinterpret_cast<__m128i*>(to), p);
}
inline __m128i loadpoints(const int32_t* p) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// 1 in the lanes of each mask, 0 in the others: 4 doubles.
struct increments {
  alignas(32) double by[16][4];
};
constexpr increments kIncrements = [] {
  increments c{};
  for (int m = 0; m < 16; ++m)
    for (int l = 0; l < 4; ++l) c.by[m][l] = m >> l & 1;
  return c;
}();

}  // namespace kernel

namespace kernel::sse2 {

using vd = __m128d;
using vf = __m128;
constexpr int kWidth = 2, kVectors = 4;
inline vf tofloat(vd v) { return _mm_cvtpd_ps(v); }
inline vd todouble(vf v) { return _mm_cvtps_pd(v); }
inline int same(vf a, vf b) { return _mm_movemask_ps(_mm_cmpeq_ps(a, b)) & 3; }
inline int less(vd a, vd b) { return _mm_movemask_pd(_mm_cmplt_pd(a, b)); }
inline int equal(vd a, vd b) { return _mm_movemask_pd(_mm_cmpeq_pd(a, b)); }
inline vd select(int m, vd a, vd b) {
  const vd mask = _mm_castsi128_pd(_mm_set_epi64x(-(m >> 1 & 1), -(m & 1)));
  return _mm_or_pd(_mm_andnot_pd(mask, a), _mm_and_pd(mask, b));
}
inline vf expand(int m, const float* p) {
  return m == 2 ? _mm_set_ps(0, 0, p[0], 0) : _mm_set_ps(0, 0, p[1], p[0]);
}
inline int expandreads(int) { return kWidth; }
inline vd countup(vd n, int m) { return n + _mm_load_pd(kIncrements.by[m]); }
inline vd muladd(vd a, vd b, vd c) { return a * b + c; }
inline vd mulsub(vd a, vd b, vd c) { return a * b - c; }
using vi = __m128i;
inline void storecounts(int32_t* to, vd n) {
  _mm_store_si128(reinterpret_cast<__m128i*>(to),
                  _mm_cvttpd_epi32(_mm_min_pd(n, _mm_set1_pd(101))));
}

#include "render/lanes.h"

}  // namespace kernel::sse2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
// Every function passing 256-bit vectors is internal to this AVX2 part: the note that
// their calling convention differs from code without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kernel::avx2 {

using vd = __m256d;
using vf = __m128;
constexpr int kWidth = 4, kVectors = 3;
inline vf tofloat(vd v) { return _mm256_cvtpd_ps(v); }
inline vd todouble(vf v) { return _mm256_cvtps_pd(v); }
inline int same(vf a, vf b) { return _mm_movemask_ps(_mm_cmpeq_ps(a, b)); }
inline int less(vd a, vd b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LT_OQ)); }
inline int equal(vd a, vd b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_EQ_OQ)); }
inline vd select(int m, vd a, vd b) {
  const __m256i lane = _mm256_set_epi64x(8, 4, 2, 1);
  const __m256i on = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(m), lane), lane);
  return _mm256_blendv_pd(a, b, _mm256_castsi256_pd(on));
}
inline vd countup(vd n, int m) { return n + _mm256_load_pd(kIncrements.by[m]); }
inline vd muladd(vd a, vd b, vd c) { return _mm256_fmadd_pd(a, b, c); }
inline vd mulsub(vd a, vd b, vd c) { return _mm256_fmsub_pd(a, b, c); }
inline vf expand(int m, const float* p) {
  const __m128i at = _mm_load_si128(reinterpret_cast<const __m128i*>(kExpand4.at[m]));
  return _mm_permutevar_ps(_mm_loadu_ps(p), at);
}
inline int expandreads(int) { return kWidth; }
using vi = __m128i;
inline void storecounts(int32_t* to, vd n) {
  _mm_store_si128(reinterpret_cast<__m128i*>(to),
                  _mm256_cvttpd_epi32(_mm256_min_pd(n, _mm256_set1_pd(101))));
}

#include "render/lanes.h"

}  // namespace kernel::avx2

#if defined(__clang__)
#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx512vl"))), \
                             apply_to = function)
#else
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl")
#endif

namespace kernel::avx512 {

using vd = __m512d;
using vf = __m256;
constexpr int kWidth = 8, kVectors = 4;
// The zero-masked forms (all lanes kept) of the conversions and of min, whose plain GCC 12
// versions warn of the undefined register they start from.
inline vf tofloat(vd v) { return _mm512_maskz_cvtpd_ps(0xFF, v); }
inline vd todouble(vf v) { return _mm512_maskz_cvtps_pd(0xFF, v); }
inline int same(vf a, vf b) { return _mm256_cmp_ps_mask(a, b, _CMP_EQ_OQ); }
inline int less(vd a, vd b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
inline int equal(vd a, vd b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
inline vd select(int m, vd a, vd b) { return _mm512_mask_blend_pd(__mmask8(m), a, b); }
inline vd countup(vd n, int m) { return _mm512_mask_add_pd(n, __mmask8(m), n, vd{} + 1); }
inline vd muladd(vd a, vd b, vd c) { return _mm512_fmadd_pd(a, b, c); }
inline vd mulsub(vd a, vd b, vd c) { return _mm512_fmsub_pd(a, b, c); }
inline vf expand(int m, const float* p) {
  const __m512 all = _mm512_maskz_expandloadu_ps(__mmask16(m), p);
  return __builtin_shufflevector(all, all, 0, 1, 2, 3, 4, 5, 6, 7);  // GCC 12's cast warns
}
inline int expandreads(int m) { return std::popcount(static_cast<unsigned>(m)); }  // masked
// The points in the low 8 of 16 int32 lanes (AVX-512 F has the 512-bit forms only).
using vi = __m512i;
inline vi nextpoints(vi p, int m, int next) {
  const vi at =
      _mm512_add_epi32(_mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                       _mm512_set1_epi32(next));
  return _mm512_mask_expand_epi32(p, __mmask16(m), at);
}
inline void storepoints(int32_t* to, vi p) { _mm512_store_si512(to, p); }
inline vi loadpoints(const int32_t* p) { return _mm512_load_si512(p); }
inline void storecounts(int32_t* to, vd n) {
  _mm256_store_si256(
      reinterpret_cast<__m256i*>(to),
      _mm512_maskz_cvttpd_epi32(0xFF, _mm512_maskz_min_pd(0xFF, n, _mm512_set1_pd(101))));
}

#include "render/lanes.h"

}  // namespace kernel::avx512

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
