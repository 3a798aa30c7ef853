/*
 * Fills four arrays with the output words of many Philox counters, choosing the route anew at each
 * call from laneLevel(). On the AVX-512 level the counters go through in shrinking batches of
 * vector groups, and the few left over fall to the scalar loop, which also serves the other levels
 * whole. Both routes use the same counter layout and key steps, so a word depends only on its
 * counter and key, not on the batch it fell in. Nothing is kept between calls.
 */
#include "plan/philox_blocks.h"

#include "plan/cpu_levels.h"

#if MORVA_CPU_LEVELS
#include <immintrin.h>
// GCC 12 takes the undefined vector that its intrinsics pass through
// for a value used before it is set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace morva {

namespace {

// Indexes both inputs and outputs by the absolute position i, so a vector pass can hand over its
// tail by passing where it stopped as `from`; with from equal to n nothing is written.
void philoxBlocksOneByOne(const std::uint64_t* first, const std::uint64_t* second, std::uint64_t third,
                          std::size_t from, std::size_t n, PhiloxKey key, const std::array<std::uint64_t*, 4>& words) {
  for (std::size_t i = from; i < n; ++i) {
    const PhiloxWords block = philox4x64({first[i], second[i], third, 0}, key);
    for (int w = 0; w < 4; ++w) words[w][i] = block[w];
  }
}

#if MORVA_CPU_LEVELS
// These must stay equal to the constants inside philox4x64, or the vector words would part from
// the scalar ones.
constexpr std::uint64_t kMultiplier0 = 0xD2E7470EE14C6C93ULL, kMultiplier1 = 0xCA5A826395121157ULL;
constexpr std::uint64_t kWeyl0 = 0x9E3779B97F4A7C15ULL, kWeyl1 = 0xBB67AE8584CAA73BULL;

// The high and low words of a times the constant b, in eight lanes: the
// four products of 32-bit halves, and the carry out of the middle ones.
[[gnu::target("arch=x86-64-v4"), gnu::always_inline]] inline void productOf(__m512i a, std::uint64_t b, __m512i& high,
                                                                            __m512i& low) {
  const __m512i lowHalf = _mm512_set1_epi64(0xffffffff);
  const __m512i bLow = _mm512_set1_epi64(static_cast<long long>(b & 0xffffffff));
  const __m512i bHigh = _mm512_set1_epi64(static_cast<long long>(b >> 32));
  const __m512i aHigh = _mm512_srli_epi64(a, 32);
  // The multiply reads only the low 32 bits of each lane, so a goes in unmasked and only its high
  // half needs a shift.
  const __m512i p00 = _mm512_mul_epu32(a, bLow), p01 = _mm512_mul_epu32(a, bHigh);
  const __m512i p10 = _mm512_mul_epu32(aHigh, bLow), p11 = _mm512_mul_epu32(aHigh, bHigh);
  // Three terms below 2^32 cannot overflow the lane, and what rises above bit 31 is the carry into
  // the high word. With a and b both 2^64 - 1, middle is 0xfffffffe + 1 + 1 = 2^32, so the carry
  // is 1, high comes to 2^64 - 2 and low to 1.
  const __m512i middle = _mm512_add_epi64(_mm512_add_epi64(_mm512_srli_epi64(p00, 32), _mm512_and_si512(p01, lowHalf)),
                                          _mm512_and_si512(p10, lowHalf));
  high = _mm512_add_epi64(_mm512_add_epi64(p11, _mm512_srli_epi64(p01, 32)),
                          _mm512_add_epi64(_mm512_srli_epi64(p10, 32), _mm512_srli_epi64(middle, 32)));
  low = _mm512_or_si512(_mm512_slli_epi64(middle, 32), _mm512_and_si512(p00, lowHalf));
}

// philox4x64's rounds on G groups of eight counters at once, whose
// chains of products are independent, from first + i on.
template <int G>
[[gnu::target("arch=x86-64-v4"), gnu::always_inline]] inline void philoxRoundsAvx512(
    const std::uint64_t* first, const std::uint64_t* second, std::uint64_t third, std::size_t i, PhiloxKey key,
    const std::array<std::uint64_t*, 4>& words) {
  __m512i c0[G], c1[G], c2[G], c3[G];
  for (int g = 0; g < G; ++g) {
    c0[g] = _mm512_loadu_si512(first + i + 8 * g), c1[g] = _mm512_loadu_si512(second + i + 8 * g);
    c2[g] = _mm512_set1_epi64(static_cast<long long>(third)), c3[g] = _mm512_setzero_si512();
  }
  PhiloxKey k = key;
  for (int round = 0; round < 10; ++round) {
    // The key steps before each round but the first, once for all groups, since they share it.
    if (round > 0) k[0] += kWeyl0, k[1] += kWeyl1;
    const __m512i k0 = _mm512_set1_epi64(static_cast<long long>(k[0]));
    const __m512i k1 = _mm512_set1_epi64(static_cast<long long>(k[1]));
    for (int g = 0; g < G; ++g) {
      __m512i high0, low0, high1, low1;
      // Both products are taken before any word is replaced, because c0 and c2 are overwritten
      // below; likewise c1 and c3 are read into the new c0 and c2 before they receive the low
      // halves.
      productOf(c0[g], kMultiplier0, high0, low0);
      productOf(c2[g], kMultiplier1, high1, low1);
      c0[g] = _mm512_xor_si512(_mm512_xor_si512(high1, c1[g]), k0);
      c1[g] = low1;
      c2[g] = _mm512_xor_si512(_mm512_xor_si512(high0, c3[g]), k1);
      c3[g] = low0;
    }
  }
  for (int g = 0; g < G; ++g) {
    _mm512_storeu_si512(words[0] + i + 8 * g, c0[g]);
    _mm512_storeu_si512(words[1] + i + 8 * g, c1[g]);
    _mm512_storeu_si512(words[2] + i + 8 * g, c2[g]);
    _mm512_storeu_si512(words[3] + i + 8 * g, c3[g]);
  }
}

// Thirty-two counters at a time while there are so many, then sixteen,
// then eight.
[[gnu::target("arch=x86-64-v4")]] void philoxBlocksAvx512(const std::uint64_t* first, const std::uint64_t* second,
                                                          std::uint64_t third, std::size_t n, PhiloxKey key,
                                                          const std::array<std::uint64_t*, 4>& words) {
  std::size_t i = 0;
  // Each loop goes on from where the last one stopped: 57 counters go as 32, 16 and 8, with one
  // left for the scalar loop.
  for (; i + 32 <= n; i += 32) philoxRoundsAvx512<4>(first, second, third, i, key, words);
  for (; i + 16 <= n; i += 16) philoxRoundsAvx512<2>(first, second, third, i, key, words);
  for (; i + 8 <= n; i += 8) philoxRoundsAvx512<1>(first, second, third, i, key, words);
  philoxBlocksOneByOne(first, second, third, i, n, key, words);
}
#endif

}  // namespace

void philoxBlocks(const std::uint64_t* first, const std::uint64_t* second, std::uint64_t third, std::size_t n,
                  PhiloxKey key, const std::array<std::uint64_t*, 4>& words) {
#if MORVA_CPU_LEVELS
  if (laneLevel() == CpuLevel::Avx512) return philoxBlocksAvx512(first, second, third, n, key, words);
#endif
  philoxBlocksOneByOne(first, second, third, 0, n, key, words);
}

}  // namespace morva
