// Order statistics of many singles: the values that would stand at given
// places if they were sorted, without sorting them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace morva {

// What orderStatistics works in, kept from call to call so that a run of
// columns (the rows of a band) allocates it once.
template <std::size_t Ranks>
struct OrderScratch {
  std::vector<std::uint16_t> bucketOf;
  std::array<std::vector<float>, Ranks> values;
};

// The values of `ranks` (0-based, increasing) among the n values of
// `column`, exactly as sorting would give them. The values are counted into
// buckets of equal width between the least and the greatest first (an order
// kept by the buckets: a greater value never falls in a lower bucket), and
// only the bucket of each rank is ordered. The column is left as it was.
//
// Always inlined, so that a caller built for a wider vector unit (see
// cpu_levels.h) has its passes made for that unit; the buckets, and the
// values gathered from them in the column's order, are the same bits on
// every unit.
template <std::size_t Ranks>
[[gnu::always_inline]] inline std::array<float, Ranks> orderStatistics(const float* column, int n,
                                                                       const std::array<int, Ranks>& ranks,
                                                                       OrderScratch<Ranks>& scratch) {
  constexpr int kBuckets = 1024;
  // The passes go in chunks of this many values, each chunk's work
  // independent of the others' so that the vector units take it whole.
  constexpr int kChunk = 16;
  // The least and the greatest: as std::min and std::max over the column in
  // turn would give them, in a chunk of running ones (a zero's sign, the one
  // thing their order could change, falls in the same bucket either way).
  std::array<float, kChunk> lows, highs;
  lows.fill(column[0]);
  highs.fill(column[0]);
  int i = 0;
  for (; i + kChunk <= n; i += kChunk)
    for (int k = 0; k < kChunk; ++k) {
      const float x = column[i + k];
      lows[k] = x < lows[k] ? x : lows[k];
      highs[k] = highs[k] < x ? x : highs[k];
    }
  for (int k = 0; i < n; ++i, ++k) {
    const float x = column[i];
    lows[k] = x < lows[k] ? x : lows[k];
    highs[k] = highs[k] < x ? x : highs[k];
  }
  float least = lows[0], greatest = highs[0];
  for (int k = 1; k < kChunk; ++k) {
    least = std::min(least, lows[k]);
    greatest = std::max(greatest, highs[k]);
  }
  const double scale = kBuckets / (double(greatest) - double(least));
  std::vector<std::uint16_t>& bucketOf = scratch.bucketOf;
  bucketOf.resize(static_cast<std::size_t>(n) + kChunk);
  // Each value's bucket (below the least or not a number: the first; at or
  // past the greatest: the last).
  const auto bucketsOf = [&](int from, int count) {
    for (int k = 0; k < count; ++k) {
      const double at = (double(column[from + k]) - double(least)) * scale;
      const double above = at >= 0 ? at : 0;
      const double within = above < kBuckets ? above : kBuckets - 1;
      bucketOf[static_cast<std::size_t>(from + k)] = static_cast<std::uint16_t>(static_cast<int>(within));
    }
  };
  i = 0;
  for (; i + kChunk <= n; i += kChunk) bucketsOf(i, kChunk);
  bucketsOf(i, n - i);
  // Counted in four tallies in turn, so that values of one bucket in a row
  // do not each wait on the last one's count.
  std::array<std::array<int, kBuckets + 1>, 4> tallies{};
  i = 0;
  for (; i + 4 <= n; i += 4)
    for (int k = 0; k < 4; ++k) ++tallies[k][bucketOf[static_cast<std::size_t>(i + k)] + 1u];
  for (; i < n; ++i) ++tallies[0][bucketOf[static_cast<std::size_t>(i)] + 1u];
  std::array<int, kBuckets + 1> below{};
  for (int b = 0; b <= kBuckets; ++b) below[b] = tallies[0][b] + tallies[1][b] + tallies[2][b] + tallies[3][b];
  for (int b = 0; b < kBuckets; ++b) below[b + 1] += below[b];
  // The bucket of each rank, and its values, gathered in one pass.
  std::array<std::uint16_t, Ranks> bucket;
  std::array<std::vector<float>, Ranks>& values = scratch.values;
  for (std::size_t r = 0; r < Ranks; ++r) {
    bucket[r] = static_cast<std::uint16_t>(
        static_cast<int>(std::upper_bound(below.begin(), below.end(), ranks[r]) - below.begin()) - 1);
    values[r].resize(static_cast<std::size_t>(below[bucket[r] + 1u] - below[bucket[r]]));
  }
  std::array<std::size_t, Ranks> count{};
  const auto gather = [&](int from, int to) {
    for (int j = from; j < to; ++j)
      for (std::size_t r = 0; r < Ranks; ++r)
        if (bucketOf[static_cast<std::size_t>(j)] == bucket[r]) values[r][count[r]++] = column[j];
  };
  // Most chunks hold no value of a wanted bucket: they are passed over
  // after one test of the whole chunk.
  i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    bool wanted = false;
    for (int k = 0; k < kChunk; ++k)
      for (std::size_t r = 0; r < Ranks; ++r) wanted |= bucketOf[static_cast<std::size_t>(i + k)] == bucket[r];
    if (wanted) gather(i, i + kChunk);
  }
  gather(i, n);
  std::array<float, Ranks> out{};
  for (std::size_t r = 0; r < Ranks; ++r) {
    const auto at = values[r].begin() + (ranks[r] - below[bucket[r]]);
    std::nth_element(values[r].begin(), at, values[r].end());
    out[r] = *at;
  }
  return out;
}

// The same with scratch of its own.
template <std::size_t Ranks>
inline std::array<float, Ranks> orderStatistics(const float* column, int n, const std::array<int, Ranks>& ranks) {
  OrderScratch<Ranks> scratch;
  return orderStatistics<Ranks>(column, n, ranks, scratch);
}

}  // namespace morva
