// Order statistics of many singles (or doubles): the values that would
// stand at given places if they were sorted, without sorting them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace morva {

// What the order statistics work in, kept from call to call so that a run
// of columns (the rows of a band) allocates it once.
template <typename T, std::size_t Ranks>
struct SelectScratch {
  std::vector<std::uint16_t> bucketOf;
  std::vector<std::uint32_t> tallies;
  // The values of each rank's bucket, and one more for a bucket split again.
  std::array<std::vector<T>, Ranks> values;
  std::vector<T> spare;
};
template <std::size_t Ranks>
using OrderScratch = SelectScratch<float, Ranks>;

// The values of `ranks` (0-based, increasing) among the n values of
// `column` as the first way of finding them gave them: kept for the columns
// whose figures hang on how it orders what a sort leaves in no one order (a
// value that is not a number, or zeros of both signs at a rank's place).
// Exactly as sorting would give them otherwise. The values are counted into
// buckets of equal width between the least and the greatest first (an order
// kept by the buckets: a greater value never falls in a lower bucket), and
// only the bucket of each rank is ordered. The column is left as it was.
//
// Always inlined, so that a caller built for a wider vector unit (see
// cpu_levels.h) has its passes made for that unit; the buckets, and the
// values gathered from them in the column's order, are the same bits on
// every unit.
template <std::size_t Ranks>
[[gnu::always_inline]] inline std::array<float, Ranks> orderStatisticsByBuckets(const float* column, int n,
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

namespace order_detail {

// The passes go in chunks of this many values, each chunk's work independent
// of the others' so that the vector units take it whole.
constexpr int kChunk = 16;
// A bucket of no more values than this is ordered as it is.
constexpr int kOrderedAsItIs = 48;
// The buckets are tallied in groups of this many too, so that a place's
// bucket is found group by group first.
constexpr std::size_t kGroup = 16;

// The least and the greatest finite value of n values, how many are -inf and
// how many +inf, and whether one is not a number.
template <typename T>
struct Extent {
  T least, greatest;
  int belowAll = 0, aboveAll = 0;
  bool notANumber = false;
};

template <typename T>
[[gnu::always_inline]] inline Extent<T> extentOf(const T* values, int n) {
  constexpr T kInf = std::numeric_limits<T>::infinity();
  constexpr T kMax = std::numeric_limits<T>::max();
  std::array<T, kChunk> lows, highs;
  std::array<int, kChunk> below{}, above{}, odd{};
  lows.fill(kInf);
  highs.fill(-kInf);
  const auto take = [&](int k, T x) {
    const bool finite = x >= -kMax && x <= kMax;
    const T low = finite ? x : kInf, high = finite ? x : -kInf;
    lows[k] = low < lows[k] ? low : lows[k];
    highs[k] = highs[k] < high ? high : highs[k];
    below[k] += x < -kMax;
    above[k] += x > kMax;
    odd[k] |= !(x == x);
  };
  int i = 0;
  for (; i + kChunk <= n; i += kChunk)
    for (int k = 0; k < kChunk; ++k) take(k, values[i + k]);
  for (int k = 0; k < n - i; ++k) take(k, values[i + k]);
  Extent<T> e{lows[0], highs[0]};
  for (int k = 0; k < kChunk; ++k) {
    e.least = std::min(e.least, lows[k]);
    e.greatest = std::max(e.greatest, highs[k]);
    e.belowAll += below[k];
    e.aboveAll += above[k];
    e.notANumber |= odd[k] != 0;
  }
  return e;
}

// How many buckets for n values: four to eight a bucket.
inline int bucketsFor(int n) {
  int buckets = 16;
  while (buckets < 4096 && buckets * 8 <= n) buckets *= 2;
  return buckets;
}

// The scale from a value's distance above the least to its bucket, or 0
// where the finite values stand too close together for one.
template <typename T>
inline T scaleOf(const Extent<T>& e, int buckets) {
  const double scale = double(buckets) / (double(e.greatest) - double(e.least));
  const T narrowed = static_cast<T>(scale);
  return narrowed > 0 && narrowed <= std::numeric_limits<T>::max() ? narrowed : T(0);
}

// Each value's bucket of buckets + 3, in an order the buckets keep (a
// greater value never falls in a lower one, rounding being monotonic): the
// values below the least the first, those from the least to the greatest in
// `buckets` of equal width, those above the greatest the next, and a value
// that is not a number the last; and how many fall in each (tallies[b]),
// counted in two tallies in turn so that values of one bucket in a row do
// not each wait on the last one's count. The buckets of a block of values
// are tallied while they are at hand.
template <typename T>
[[gnu::always_inline]] inline void bucketsOf(const T* values, int n, T least, T greatest, T scale, int buckets,
                                             std::uint16_t* bucketOf, std::uint32_t* tallies) {
  const std::size_t stride = static_cast<std::size_t>(buckets) + 3;
  std::fill(tallies, tallies + 2 * stride, 0u);
  const T last = T(buckets - 1);
  constexpr int kBlock = 256;
  // The blocks two ahead asked of memory while this one is worked (the
  // column is most often not in the cache yet).
  constexpr int kAhead = 2 * kBlock, kLine = 64 / static_cast<int>(sizeof(T));
  for (int from = 0; from < n; from += kBlock) {
    const int to = std::min(n, from + kBlock);
    for (int j = from + kAhead; j < std::min(n, to + kAhead); j += kLine) __builtin_prefetch(values + j);
    for (int j = from; j < to; ++j) {
      const T x = values[j];
      T at = (x - least) * scale;
      at = at > 0 ? at : T(0);
      at = at < last ? at : last;
      int b = static_cast<int>(at) + 1;
      b = x < least ? 0 : b;
      b = x > greatest ? buckets + 1 : b;
      b = x == x ? b : buckets + 2;
      bucketOf[j] = static_cast<std::uint16_t>(b);
    }
    int j = from;
    for (; j + 2 <= to; j += 2)
      for (int k = 0; k < 2; ++k) ++tallies[static_cast<std::size_t>(k) * stride + bucketOf[j + k]];
    for (; j < to; ++j) ++tallies[bucketOf[j]];
  }
  for (std::size_t b = 0; b < stride; ++b) tallies[b] += tallies[stride + b];
  // The tallies of each group of buckets, where the second tally was.
  std::uint32_t* groups = tallies + stride;
  for (std::size_t g = 0; g * kGroup < stride; ++g) {
    std::uint32_t sum = 0;
    for (std::size_t b = g * kGroup; b < std::min(stride, (g + 1) * kGroup); ++b) sum += tallies[b];
    groups[g] = sum;
  }
}

// The bucket of place k (among the first `count` buckets of bucketsOf's
// tallies, group by group first) and how many values stand in the buckets
// before it.
inline void bucketOfPlace(const std::uint32_t* tallies, int count, int k, int& bucket, int& before) {
  const std::uint32_t* groups = tallies + count + 1;
  const int lastGroup = (count - 1) / static_cast<int>(kGroup);
  int g = 0, below = 0;
  while (g < lastGroup && below + static_cast<int>(groups[g]) <= k) below += static_cast<int>(groups[g++]);
  int b = g * static_cast<int>(kGroup);
  while (b + 1 < count && below + static_cast<int>(tallies[b]) <= k) below += static_cast<int>(tallies[b++]);
  bucket = b;
  before = below;
}

// The value at place k of the first m values of `values`, none not a
// number, by splitting its bucket again until few are left (`values`
// reordered, `spare`, `bucketOf` and `tallies` worked in).
template <typename T>
[[gnu::always_inline]] inline T placeAmong(std::vector<T>& values, int m, int k, std::vector<T>& spare,
                                           std::vector<std::uint16_t>& bucketOf, std::vector<std::uint32_t>& tallies) {
  constexpr T kInf = std::numeric_limits<T>::infinity();
  while (m > kOrderedAsItIs) {
    const Extent<T> e = extentOf(values.data(), m);
    if (k < e.belowAll) return -kInf;
    if (k >= m - e.aboveAll) return kInf;
    if (!(e.least < e.greatest)) return e.least;
    const int buckets = bucketsFor(m);
    const T scale = scaleOf(e, buckets);
    if (scale == 0) break;
    if (bucketOf.size() < static_cast<std::size_t>(m)) bucketOf.resize(static_cast<std::size_t>(m));
    tallies.resize(2 * (static_cast<std::size_t>(buckets) + 3));
    bucketsOf(values.data(), m, e.least, e.greatest, scale, buckets, bucketOf.data(), tallies.data());
    int bucket = 0, before = 0;
    bucketOfPlace(tallies.data(), buckets + 2, k, bucket, before);
    const int kept = static_cast<int>(tallies[static_cast<std::size_t>(bucket)]);
    if (kept == m) break;  // not split: ordered as it is
    if (spare.size() < static_cast<std::size_t>(m)) spare.resize(static_cast<std::size_t>(m));
    int at = 0;
    for (int j = 0; j < m; ++j) {
      spare[static_cast<std::size_t>(at)] = values[static_cast<std::size_t>(j)];
      at += bucketOf[static_cast<std::size_t>(j)] == bucket;
    }
    values.swap(spare);
    m = kept;
    k -= before;
  }
  std::nth_element(values.begin(), values.begin() + k, values.begin() + m);
  return values[static_cast<std::size_t>(k)];
}

// Whether the n values hold zeros of both signs.
template <typename T>
[[gnu::always_inline]] inline bool zerosOfBothSigns(const T* values, int n) {
  int negative = 0, positive = 0;
  for (int i = 0; i < n; ++i) {
    const bool zero = values[i] == 0, sign = std::signbit(values[i]);
    negative |= zero && sign;
    positive |= zero && !sign;
  }
  return negative && positive;
}

}  // namespace order_detail

// The values at `ranks` (0-based places, in any order, each below n) among
// the n values of `column`, n at least 1, exactly as sorting would give
// them: the same bits, a value that equals another under < having the same
// bits but for the sign of a zero. Where that is all the order leaves open
// (a value that is not a number in the column, or a zero at a rank's place
// with zeros of both signs in the column), the answer is `otherwise()`'s.
//
// The values are counted into buckets of equal width between the least and
// the greatest of a sample of them first, in one pass over the column (the
// values outside in a bucket at either end), and only the bucket of each
// rank is looked into further: split again while it holds many values, then
// ordered. The column is left as it was. Always inlined, so that a caller
// built for a wider vector unit (see cpu_levels.h) has its passes made for
// that unit; the buckets, and so the values found, are the same on every
// unit.
template <typename T, std::size_t Ranks, typename Otherwise>
[[gnu::always_inline]] inline std::array<T, Ranks> selectOrOtherwise(const T* column, int n,
                                                                     const std::array<int, Ranks>& ranks,
                                                                     SelectScratch<T, Ranks>& scratch,
                                                                     Otherwise&& otherwise) {
  using namespace order_detail;
  constexpr T kInf = std::numeric_limits<T>::infinity();
  std::array<T, Ranks> out{};
  const auto orderedWhole = [&] {
    std::vector<T>& values = scratch.values[0];
    values.assign(column, column + n);
    for (std::size_t r = 0; r < Ranks; ++r) {
      std::nth_element(values.begin(), values.begin() + ranks[r], values.end());
      out[r] = values[static_cast<std::size_t>(ranks[r])];
    }
  };
  // The sample: values evenly spread over the column.
  constexpr int kSample = 64;
  std::array<T, kSample> sample;
  for (int s = 0; s < kSample; ++s) sample[s] = column[static_cast<std::size_t>(s) * n / kSample];
  Extent<T> e = extentOf(sample.data(), kSample);
  const int buckets = bucketsFor(n);
  T scale = e.least < e.greatest ? scaleOf(e, buckets) : T(0);
  if (e.notANumber) return otherwise();
  if (n <= kOrderedAsItIs) {
    e = extentOf(column, n);
    if (e.notANumber) return otherwise();
    orderedWhole();
  } else {
    if (scale == 0) {
      // The sample of one value (or too close together for buckets): the
      // column's own least and greatest finite value, with its infinities.
      e = extentOf(column, n);
      if (e.notANumber) return otherwise();
      scale = e.least < e.greatest ? scaleOf(e, buckets) : T(0);
    }
    if (scale == 0 && !(e.least < e.greatest)) {
      // At most one finite value, but for a zero's sign, between the
      // infinities.
      for (std::size_t r = 0; r < Ranks; ++r)
        out[r] = ranks[r] < e.belowAll ? -kInf : ranks[r] >= n - e.aboveAll ? kInf : e.least;
    } else if (scale == 0) {
      orderedWhole();
    } else {
      std::vector<std::uint16_t>& bucketOf = scratch.bucketOf;
      if (bucketOf.size() < static_cast<std::size_t>(n)) bucketOf.resize(static_cast<std::size_t>(n));
      std::vector<std::uint32_t>& tallies = scratch.tallies;
      tallies.resize(2 * (static_cast<std::size_t>(buckets) + 3));
      bucketsOf(column, n, e.least, e.greatest, scale, buckets, bucketOf.data(), tallies.data());
      if (tallies[static_cast<std::size_t>(buckets) + 2] > 0) return otherwise();
      // Each rank's bucket, its values gathered for it alone (ranks of one
      // bucket each have a copy, split on their own).
      std::array<std::uint16_t, Ranks> wanted;
      std::array<int, Ranks> before{}, size{};
      for (std::size_t r = 0; r < Ranks; ++r) {
        int bucket = 0;
        bucketOfPlace(tallies.data(), buckets + 2, ranks[r], bucket, before[r]);
        size[r] = static_cast<int>(tallies[static_cast<std::size_t>(bucket)]);
        wanted[r] = static_cast<std::uint16_t>(bucket);
        if (scratch.values[r].size() < static_cast<std::size_t>(size[r]))
          scratch.values[r].resize(static_cast<std::size_t>(size[r]));
      }
      std::array<std::size_t, Ranks> count{};
      // Most chunks hold no value of a wanted bucket: each chunk's marks of
      // where its wanted values stand are made in one vector pass, and only
      // the values marked are looked at again.
      constexpr int kTested = 32;
      int i = 0;
      for (; i + kTested <= n; i += kTested) {
        const std::uint16_t* chunk = bucketOf.data() + i;
        std::uint32_t marks = 0;
        for (int k = 0; k < kTested; ++k) {
          std::uint32_t wantedHere = 0;
          for (std::size_t r = 0; r < Ranks; ++r) wantedHere |= chunk[k] == wanted[r];
          marks |= wantedHere << k;
        }
        for (; marks != 0; marks &= marks - 1) {
          const int j = i + __builtin_ctz(marks);
          for (std::size_t r = 0; r < Ranks; ++r)
            if (bucketOf[static_cast<std::size_t>(j)] == wanted[r]) scratch.values[r][count[r]++] = column[j];
        }
      }
      for (; i < n; ++i)
        for (std::size_t r = 0; r < Ranks; ++r)
          if (bucketOf[static_cast<std::size_t>(i)] == wanted[r]) scratch.values[r][count[r]++] = column[i];
      for (std::size_t r = 0; r < Ranks; ++r)
        out[r] = placeAmong(scratch.values[r], size[r], ranks[r] - before[r], scratch.spare, bucketOf, tallies);
    }
  }
  for (std::size_t r = 0; r < Ranks; ++r)
    if (out[r] == 0 && zerosOfBothSigns(column, n)) return otherwise();
  return out;
}

// The values of `ranks` (0-based, any order, each below n) among the n
// values of `column`, n at least 1: exactly the values a sort would put at
// those places, and the same bits as orderStatisticsByBuckets gives always.
template <std::size_t Ranks>
[[gnu::always_inline]] inline std::array<float, Ranks> orderStatistics(const float* column, int n,
                                                                       const std::array<int, Ranks>& ranks,
                                                                       OrderScratch<Ranks>& scratch) {
  return selectOrOtherwise<float, Ranks>(column, n, ranks, scratch,
                                         [&] { return orderStatisticsByBuckets<Ranks>(column, n, ranks, scratch); });
}

// The same with scratch of its own.
template <std::size_t Ranks>
inline std::array<float, Ranks> orderStatistics(const float* column, int n, const std::array<int, Ranks>& ranks) {
  OrderScratch<Ranks> scratch;
  return orderStatistics<Ranks>(column, n, ranks, scratch);
}

}  // namespace morva
