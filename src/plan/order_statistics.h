// Order statistics of many singles: the values that would stand at given
// places if they were sorted, without sorting them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace morva {

// The values of `ranks` (0-based, increasing) among the n values of
// `column`, exactly as sorting would give them. The values are counted into
// buckets of equal width between the least and the greatest first (an order
// kept by the buckets: a greater value never falls in a lower bucket), and
// only the bucket of each rank is ordered. The column is left as it was.
template <std::size_t Ranks>
inline std::array<float, Ranks> orderStatistics(const float* column, int n, const std::array<int, Ranks>& ranks) {
  constexpr int kBuckets = 1024;
  float least = column[0], greatest = column[0];
  for (int i = 1; i < n; ++i) {
    least = std::min(least, column[i]);
    greatest = std::max(greatest, column[i]);
  }
  const double scale = kBuckets / (double(greatest) - double(least));
  std::vector<std::uint16_t> bucketOf(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double at = (double(column[i]) - double(least)) * scale;
    bucketOf[i] = static_cast<std::uint16_t>(at >= 0 ? (at < kBuckets ? static_cast<int>(at) : kBuckets - 1) : 0);
  }
  std::array<int, kBuckets + 1> below{};
  for (int i = 0; i < n; ++i) ++below[bucketOf[i] + 1u];
  for (int b = 0; b < kBuckets; ++b) below[b + 1] += below[b];
  // The bucket of each rank, and its values, gathered in one pass.
  std::array<int, Ranks> bucket;
  std::array<std::vector<float>, Ranks> values;
  for (std::size_t r = 0; r < Ranks; ++r) {
    bucket[r] = static_cast<int>(std::upper_bound(below.begin(), below.end(), ranks[r]) - below.begin()) - 1;
    values[r].resize(static_cast<std::size_t>(below[bucket[r] + 1] - below[bucket[r]]));
  }
  std::array<std::size_t, Ranks> count{};
  for (int i = 0; i < n; ++i) {
    bool wanted = false;
    for (std::size_t r = 0; r < Ranks; ++r) wanted |= bucketOf[i] == bucket[r];
    if (!wanted) continue;  // most values are in no wanted bucket
    for (std::size_t r = 0; r < Ranks; ++r)
      if (bucketOf[i] == bucket[r]) values[r][count[r]++] = column[i];
  }
  std::array<float, Ranks> out{};
  for (std::size_t r = 0; r < Ranks; ++r) {
    values[r].resize(count[r]);
    const auto at = values[r].begin() + (ranks[r] - below[static_cast<std::size_t>(bucket[r])]);
    std::nth_element(values[r].begin(), at, values[r].end());
    out[r] = *at;
  }
  return out;
}

}  // namespace morva
