#include "plan/market_source.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "plan/cpu_levels.h"
#include "plan/normal_draws.h"
#include "plan/philox.h"
#include "plan/philox_blocks.h"
#include "plan/worker_pool.h"

#if MORVA_CPU_LEVELS
#include <immintrin.h>
// GCC 12 takes the undefined vector that its intrinsics pass through
// for a value used before it is set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace morva {

namespace {

// The second word of the key tells the kinds apart, so that the lognormal
// draws and the bootstrap's blocks of one seed are unrelated too.
constexpr std::uint64_t kLognormalStream = 0x6c6f676e6f726d61ULL;  // "lognorma"
constexpr std::uint64_t kBootstrapStream = 0x626f6f7473747261ULL;  // "bootstra"

// A uniform draw in (-1, 1) of 53 bits, never 0, symmetric about 0.
double signedUnit(std::uint64_t bits) { return (double(bits >> 11) + 0.5) * 0x1.0p-52 - 1.0; }

// A row's draws come from blocks of Philox words at counters (path, row, 0,
// 0), (path, row, 1, 0), ...: the first nearly always does. After this many
// blocks without four normal draws (a chance of about 10^-80 a row), the
// rest are 0, so that no row can go on without end.
constexpr std::uint64_t kMostBlocksARow = 64;

// Fills paths in runs of a few hundred on the market paths' worker threads.
template <class Fill>
void inRuns(int paths, int threads, const Fill& fill) {
  constexpr int kPathsARun = 256;
  const int runs = (paths + kPathsARun - 1) / kPathsARun;
  inParallel(runs, threads, [&](int run) { fill(run * kPathsARun, std::min(paths, (run + 1) * kPathsARun)); });
}

// The polar method's points of one block of Philox words (x, y in turn
// from each pair of words, taken where they fall inside the unit circle)
// until there are two, as lognormalRow takes them.
void takePoints(const PhiloxWords& bits, int& found, double (&u)[2], double (&v)[2], double (&square)[2]) {
  for (int pair = 0; pair < 2 && found < 2; ++pair) {
    const double x = signedUnit(bits[2 * pair]), y = signedUnit(bits[2 * pair + 1]);
    const double r2 = x * x + y * y;
    if (r2 >= 1) continue;
    u[found] = x, v[found] = y, square[found] = r2;
    ++found;
  }
}

// Where a batch's points go: u, v and u^2 + v^2 of the two points of
// each row, six rows of doubles `stride` apart.
struct PointRows {
  double* at;
  std::size_t stride;
};

// The two points of block 0 of rows [from, n) (words[w][row]), taken
// without a branch on the tests: each written to the next place of
// `points` and of `taken` (its row), counted only where both fall inside;
// the other rows listed in `again`. count and shortCount go on from where
// they are.
void takeFirstPointsFrom(const std::array<std::uint64_t*, 4>& words, std::size_t from, std::size_t n,
                         const PointRows& points, std::uint32_t* taken, std::uint32_t* again, std::size_t& count,
                         std::size_t& shortCount) {
  double* const at = points.at;
  const std::size_t stride = points.stride;
  for (std::size_t row = from; row < n; ++row) {
    const double u[2] = {signedUnit(words[0][row]), signedUnit(words[2][row])};
    const double v[2] = {signedUnit(words[1][row]), signedUnit(words[3][row])};
    const double square[2] = {u[0] * u[0] + v[0] * v[0], u[1] * u[1] + v[1] * v[1]};
    const bool both = (square[0] < 1) & (square[1] < 1);
    for (int pair = 0; pair < 2; ++pair) {
      at[pair * stride + count] = u[pair];
      at[(2 + pair) * stride + count] = v[pair];
      at[(4 + pair) * stride + count] = square[pair];
    }
    taken[count] = static_cast<std::uint32_t>(row);
    count += both;
    again[shortCount] = static_cast<std::uint32_t>(row);
    shortCount += !both;
  }
}

#if MORVA_CPU_LEVELS
// signedUnit of eight words.
[[gnu::target("arch=x86-64-v4"), gnu::always_inline]] inline __m512d signedUnits(const std::uint64_t* words) {
  const __m512d whole = _mm512_cvtepu64_pd(_mm512_srli_epi64(_mm512_loadu_si512(words), 11));  // exact: below 2^53
  return _mm512_sub_pd(_mm512_mul_pd(_mm512_add_pd(whole, _mm512_set1_pd(0.5)), _mm512_set1_pd(0x1.0p-52)),
                       _mm512_set1_pd(1.0));
}

// The same, eight rows at a time on the vector units: the same exactly
// rounded steps, and the rows' points packed to the next places by the
// mask of the test. Each store writes eight places from the next one, so
// that every row of `points` and `taken`, `again` has room for 7 more.
[[gnu::target("arch=x86-64-v4")]] void takeFirstPointsAvx512(const std::array<std::uint64_t*, 4>& words, std::size_t n,
                                                             const PointRows& points, std::uint32_t* taken,
                                                             std::uint32_t* again, std::size_t& count,
                                                             std::size_t& shortCount) {
  const __m512d one = _mm512_set1_pd(1.0);
  double* const at = points.at;
  const std::size_t stride = points.stride;
  const __m256i step = _mm256_set1_epi32(8);
  __m256i rowNumbers = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  std::size_t row = 0;
  for (; row + 8 <= n; row += 8, rowNumbers = _mm256_add_epi32(rowNumbers, step)) {
    const __m512d u0 = signedUnits(words[0] + row), v0 = signedUnits(words[1] + row);
    const __m512d u1 = signedUnits(words[2] + row), v1 = signedUnits(words[3] + row);
    const __m512d square0 = _mm512_add_pd(_mm512_mul_pd(u0, u0), _mm512_mul_pd(v0, v0));
    const __m512d square1 = _mm512_add_pd(_mm512_mul_pd(u1, u1), _mm512_mul_pd(v1, v1));
    const __mmask8 both = _mm512_cmp_pd_mask(square0, one, _CMP_LT_OQ) & _mm512_cmp_pd_mask(square1, one, _CMP_LT_OQ);
    const __mmask8 notBoth = static_cast<__mmask8>(~both);
    _mm512_storeu_pd(at + count, _mm512_maskz_compress_pd(both, u0));
    _mm512_storeu_pd(at + stride + count, _mm512_maskz_compress_pd(both, u1));
    _mm512_storeu_pd(at + 2 * stride + count, _mm512_maskz_compress_pd(both, v0));
    _mm512_storeu_pd(at + 3 * stride + count, _mm512_maskz_compress_pd(both, v1));
    _mm512_storeu_pd(at + 4 * stride + count, _mm512_maskz_compress_pd(both, square0));
    _mm512_storeu_pd(at + 5 * stride + count, _mm512_maskz_compress_pd(both, square1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(taken + count), _mm256_maskz_compress_epi32(both, rowNumbers));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(again + shortCount),
                        _mm256_maskz_compress_epi32(notBoth, rowNumbers));
    const int taking = __builtin_popcount(both);
    count += static_cast<std::size_t>(taking);
    shortCount += static_cast<std::size_t>(8 - taking);
  }
  takeFirstPointsFrom(words, row, n, points, taken, again, count, shortCount);
}
#endif

// The points of block 0 of rows [0, n), as takeFirstPointsFrom takes them.
void takeFirstPoints(const std::array<std::uint64_t*, 4>& words, std::size_t n, const PointRows& points,
                     std::uint32_t* taken, std::uint32_t* again, std::size_t& count, std::size_t& shortCount) {
  count = 0, shortCount = 0;
#if MORVA_CPU_LEVELS
  if (laneLevel() == CpuLevel::Avx512) return takeFirstPointsAvx512(words, n, points, taken, again, count, shortCount);
#endif
  takeFirstPointsFrom(words, 0, n, points, taken, again, count, shortCount);
}

// The rows short of points in block 0 (block 0's words first[w][k], block
// 1's later[w][k] for k < n, the row again[k]): of the four points of
// blocks 0 and 1 in turn, the first two inside, picked without a branch on
// the tests and placed as takeFirstPointsFrom places them; the k of the
// rows that those leave short (about one in six) listed in `stillShort`.
void takeLaterPointsFrom(const std::array<std::uint64_t*, 4>& first, const std::array<std::uint64_t*, 4>& later,
                         std::size_t from, std::size_t n, const PointRows& points, const std::uint32_t* again,
                         std::uint32_t* taken, std::size_t& count, std::uint32_t* stillShort,
                         std::size_t& stillShortCount) {
  double* const at = points.at;
  const std::size_t stride = points.stride;
  for (std::size_t k = from; k < n; ++k) {
    const double x[4] = {signedUnit(first[0][k]), signedUnit(first[2][k]), signedUnit(later[0][k]),
                         signedUnit(later[2][k])};
    const double y[4] = {signedUnit(first[1][k]), signedUnit(first[3][k]), signedUnit(later[1][k]),
                         signedUnit(later[3][k])};
    double r2[4];
    bool inside[4];
    for (int j = 0; j < 4; ++j) r2[j] = x[j] * x[j] + y[j] * y[j], inside[j] = r2[j] < 1;
    // Block 0 has at most one point inside here.
    const bool fromFirst = inside[0] | inside[1];
    const int a = inside[0] ? 0 : inside[1] ? 1 : inside[2] ? 2 : 3;
    const int b = fromFirst && inside[2] ? 2 : 3;
    const bool both = fromFirst ? inside[2] | inside[3] : inside[2] & inside[3];
    at[count] = x[a], at[stride + count] = x[b];
    at[2 * stride + count] = y[a], at[3 * stride + count] = y[b];
    at[4 * stride + count] = r2[a], at[5 * stride + count] = r2[b];
    taken[count] = again[k];
    count += both;
    stillShort[stillShortCount] = static_cast<std::uint32_t>(k);
    stillShortCount += !both;
  }
}

#if MORVA_CPU_LEVELS
// The same, eight rows at a time on the vector units (room as for
// takeFirstPointsAvx512, in `stillShort` too).
[[gnu::target("arch=x86-64-v4")]] void takeLaterPointsAvx512(const std::array<std::uint64_t*, 4>& first,
                                                             const std::array<std::uint64_t*, 4>& later, std::size_t n,
                                                             const PointRows& points, const std::uint32_t* again,
                                                             std::uint32_t* taken, std::size_t& count,
                                                             std::uint32_t* stillShort, std::size_t& stillShortCount) {
  const __m512d one = _mm512_set1_pd(1.0);
  double* const at = points.at;
  const std::size_t stride = points.stride;
  const __m256i step = _mm256_set1_epi32(8);
  __m256i ks = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8, ks = _mm256_add_epi32(ks, step)) {
    __m512d x[4], y[4], r2[4];
    __mmask8 inside[4];
    for (int j = 0; j < 4; ++j) {
      const std::array<std::uint64_t*, 4>& words = j < 2 ? first : later;
      x[j] = signedUnits(words[2 * (j % 2)] + k);
      y[j] = signedUnits(words[2 * (j % 2) + 1] + k);
      r2[j] = _mm512_add_pd(_mm512_mul_pd(x[j], x[j]), _mm512_mul_pd(y[j], y[j]));
      inside[j] = _mm512_cmp_pd_mask(r2[j], one, _CMP_LT_OQ);
    }
    const __mmask8 fromFirst = inside[0] | inside[1];
    // a: the first of 0, 1, 2, 3 inside (else 3); b: 2 where a is of block
    // 0 and 2 is inside, else 3.
    const __mmask8 secondFromTwo = fromFirst & inside[2];
    const __mmask8 both =
        static_cast<__mmask8>((fromFirst & (inside[2] | inside[3])) | (~fromFirst & inside[2] & inside[3]));
    __m512d a[3], b[3];
    const __m512d* const of[3] = {x, y, r2};
    for (int q = 0; q < 3; ++q) {
      const __m512d* v = of[q];
      a[q] = _mm512_mask_blend_pd(
          inside[0], _mm512_mask_blend_pd(inside[1], _mm512_mask_blend_pd(inside[2], v[3], v[2]), v[1]), v[0]);
      b[q] = _mm512_mask_blend_pd(secondFromTwo, v[3], v[2]);
    }
    for (int q = 0; q < 3; ++q) {
      _mm512_storeu_pd(at + 2 * q * stride + count, _mm512_maskz_compress_pd(both, a[q]));
      _mm512_storeu_pd(at + (2 * q + 1) * stride + count, _mm512_maskz_compress_pd(both, b[q]));
    }
    const __m256i rows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(again + k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(taken + count), _mm256_maskz_compress_epi32(both, rows));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(stillShort + stillShortCount),
                        _mm256_maskz_compress_epi32(static_cast<__mmask8>(~both), ks));
    const int taking = __builtin_popcount(both);
    count += static_cast<std::size_t>(taking);
    stillShortCount += static_cast<std::size_t>(8 - taking);
  }
  takeLaterPointsFrom(first, later, k, n, points, again, taken, count, stillShort, stillShortCount);
}
#endif

// The later points of rows [0, n), as takeLaterPointsFrom takes them.
void takeLaterPoints(const std::array<std::uint64_t*, 4>& first, const std::array<std::uint64_t*, 4>& later,
                     std::size_t n, const PointRows& points, const std::uint32_t* again, std::uint32_t* taken,
                     std::size_t& count, std::uint32_t* stillShort, std::size_t& stillShortCount) {
#if MORVA_CPU_LEVELS
  if (laneLevel() == CpuLevel::Avx512)
    return takeLaterPointsAvx512(first, later, n, points, again, taken, count, stillShort, stillShortCount);
#endif
  takeLaterPointsFrom(first, later, 0, n, points, again, taken, count, stillShort, stillShortCount);
}

// The lognormal rows of paths [first, end), a batch at a time. Block 0 of
// Philox words of every row is made for the whole batch, and gives most
// rows both points (as (pi/4)^2 of them); those are taken without a branch
// on the test, each written to the next place and counted only where both
// fall inside. The others take their points as lognormalRow does, block 1
// made for all of them at once (the first two inside of blocks 0 and 1
// again picked without a branch) and any further block one by one. The
// points' figures are made on the vector units, and the rows they leave
// unsettled (and any row short of points) by lognormalRow.
template <class Put>
void lognormalRows(std::uint64_t seed, int first, int end, int rows, const Put& put) {
  constexpr std::size_t kBatch = 512;
  constexpr std::size_t kStride = kBatch + 8;  // room for takeFirstPoints' stores
  const MarketHistory& h = marketHistory();
  const LognormalShape shape{h.logMean, h.logDeviation, h.cholesky};
  const PhiloxKey key{seed, kLognormalStream};
  std::vector<std::uint64_t> counters(4 * kBatch), words(4 * kBatch);
  std::vector<double> polarAt(6 * kStride);
  std::vector<float> figures(kMarketSeries * kBatch);
  std::vector<std::uint32_t> taken(kStride), again(kStride), stillShort(kStride), unsettled(kBatch);
  std::vector<std::pair<int, int>> alone;
  std::vector<std::uint64_t> firstBlock(4 * kBatch);  // block 0 of the rows short in it
  std::uint64_t* const pathOf = counters.data();
  std::uint64_t* const rowOf = counters.data() + kBatch;
  std::uint64_t* const againPath = counters.data() + 2 * kBatch;
  std::uint64_t* const againRow = counters.data() + 3 * kBatch;
  const std::array<std::uint64_t*, 4> blockWords{words.data(), words.data() + kBatch, words.data() + 2 * kBatch,
                                                 words.data() + 3 * kBatch};
  const std::array<std::uint64_t*, 4> firstWords{firstBlock.data(), firstBlock.data() + kBatch,
                                                 firstBlock.data() + 2 * kBatch, firstBlock.data() + 3 * kBatch};
  double* const at = polarAt.data();
  const PolarPoints polar{
      {at, at + kStride}, {at + 2 * kStride, at + 3 * kStride}, {at + 4 * kStride, at + 5 * kStride}};
  const std::array<float*, kMarketSeries> out{figures.data(), figures.data() + kBatch, figures.data() + 2 * kBatch,
                                              figures.data() + 3 * kBatch};
  const auto place = [&](std::size_t b, const double(&u)[2], const double(&v)[2], const double(&square)[2]) {
    for (int pair = 0; pair < 2; ++pair) {
      at[pair * kStride + b] = u[pair];
      at[(2 + pair) * kStride + b] = v[pair];
      at[(4 + pair) * kStride + b] = square[pair];
    }
  };
  std::size_t pending = 0;
  const auto flush = [&] {
    philoxBlocks(pathOf, rowOf, 0, pending, key, blockWords);
    std::size_t count = 0, short_ = 0;
    takeFirstPoints(blockWords, pending, {at, kStride}, taken.data(), again.data(), count, short_);
    for (std::size_t k = 0; k < short_; ++k) againPath[k] = pathOf[again[k]], againRow[k] = rowOf[again[k]];
    for (std::size_t k = 0; k < short_; ++k)
      for (int w = 0; w < 4; ++w) firstWords[w][k] = blockWords[w][again[k]];
    philoxBlocks(againPath, againRow, 1, short_, key, blockWords);
    std::size_t further = 0;
    takeLaterPoints(firstWords, blockWords, short_, {at, kStride}, again.data(), taken.data(), count, stillShort.data(),
                    further);
    for (std::size_t f = 0; f < further; ++f) {
      const std::size_t k = stillShort[f];
      double u[2], v[2], square[2];
      int found = 0;
      takePoints({firstWords[0][k], firstWords[1][k], firstWords[2][k], firstWords[3][k]}, found, u, v, square);
      takePoints({blockWords[0][k], blockWords[1][k], blockWords[2][k], blockWords[3][k]}, found, u, v, square);
      for (std::uint64_t block = 2; found < 2 && block < kMostBlocksARow; ++block)
        takePoints(philox4x64({againPath[k], againRow[k], block, 0}, key), found, u, v, square);
      if (found < 2) {
        alone.emplace_back(static_cast<int>(againPath[k]), static_cast<int>(againRow[k]));
        continue;
      }
      place(count, u, v, square);
      taken[count++] = again[k];
    }
    std::size_t unsettledCount = 0;
    lognormalFigures(polar, count, shape, out, unsettled.data(), unsettledCount);
    for (std::size_t b = 0, next = 0; b < count; ++b) {
      const int i = static_cast<int>(pathOf[taken[b]]), t = static_cast<int>(rowOf[taken[b]]);
      if (next < unsettledCount && unsettled[next] == b) {
        ++next;
        alone.emplace_back(i, t);
        continue;
      }
      put(i, t, std::array<float, kMarketSeries>{out[0][b], out[1][b], out[2][b], out[3][b]});
    }
    pending = 0;
  };
  for (int i = first; i < end; ++i)
    for (int t = 0; t < rows; ++t) {
      pathOf[pending] = static_cast<std::uint64_t>(i);
      rowOf[pending] = static_cast<std::uint64_t>(t);
      if (++pending == kBatch) flush();
    }
  if (pending > 0) flush();
  for (const auto& [i, t] : alone) put(i, t, lognormalRow(seed, i, t));
}

}  // namespace

const char* marketName(MarketKind kind) {
  switch (kind) {
    case MarketKind::Lognormal: return "lognormal";
    case MarketKind::History: return "history";
    case MarketKind::Bootstrap: return "bootstrap";
  }
  return "lognormal";
}

std::optional<MarketKind> marketKindOf(std::string_view name) {
  for (MarketKind kind : kAllMarketKinds)
    if (name == marketName(kind)) return kind;
  return {};
}

int historyPathCount(int rows) {
  const int years = static_cast<int>(marketHistory().years.size());
  return rows >= 1 && rows <= years ? years - rows + 1 : 0;
}

std::array<float, kMarketSeries> lognormalRow(std::uint64_t seed, int path, int row) {
  const MarketHistory& h = marketHistory();
  // Marsaglia's polar method: a point uniform in the square (-1, 1)^2 that
  // falls inside the unit circle (as pi/4 of them do) gives two independent
  // normal draws, without a sine or cosine.
  std::array<double, kMarketSeries> normal{};
  int made = 0;
  for (std::uint64_t block = 0; made < kMarketSeries && block < kMostBlocksARow; ++block) {
    const PhiloxWords bits = philox4x64({static_cast<std::uint64_t>(path), static_cast<std::uint64_t>(row), block, 0},
                                        {seed, kLognormalStream});
    for (int pair = 0; pair < 2 && made < kMarketSeries; ++pair) {
      const double u = signedUnit(bits[2 * pair]), v = signedUnit(bits[2 * pair + 1]);
      const double square = u * u + v * v;
      if (square >= 1) continue;
      const double scale = std::sqrt(-2.0 * std::log(square) / square);
      normal[made++] = u * scale;
      normal[made++] = v * scale;
    }
  }
  std::array<float, kMarketSeries> figures;
  for (int s = 0; s < kMarketSeries; ++s) {
    double correlated = 0;
    for (int k = 0; k <= s; ++k) correlated += h.cholesky[s][k] * normal[k];
    const double logGrowth = h.logMean[s] + h.logDeviation[s] * correlated;
    figures[s] = static_cast<float>(100.0 * std::expm1(logGrowth));
  }
  return figures;
}

int bootstrapBlockStart(std::uint64_t seed, int path, int block) {
  const std::uint64_t years = marketHistory().years.size();
  const PhiloxWords bits =
      philox4x64({static_cast<std::uint64_t>(path), static_cast<std::uint64_t>(block), 0, 0}, {seed, kBootstrapStream});
  // The high word of bits x years: each year as likely, to within
  // years / 2^64.
  return static_cast<int>((static_cast<unsigned __int128>(bits[0]) * years) >> 64);
}

MarketPaths::MarketPaths(const MarketSpec& spec) : kind_(spec.kind), rows_(std::clamp(spec.rows, 1, kMaxYearRows)) {
  const MarketHistory& h = marketHistory();
  const int years = static_cast<int>(h.years.size());
  paths_ = kind_ == MarketKind::History ? historyPathCount(rows_) : std::max(spec.paths, 0);
  const std::size_t figures = static_cast<std::size_t>(paths_) * static_cast<std::size_t>(rows_);
  for (std::vector<float>& s : series_) s.resize(figures);
  if (kind_ == MarketKind::Bootstrap) {
    blocks_ = (rows_ + kBootstrapBlock - 1) / kBootstrapBlock;
    blockStarts_.resize(static_cast<std::size_t>(paths_) * static_cast<std::size_t>(blocks_));
  }

  const auto place = [&](int path, int row) {
    return static_cast<std::size_t>(path) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(row);
  };
  const auto fromTable = [&](int path, int row, int index) {
    const MarketYear& y = h.years[static_cast<std::size_t>(index)];
    for (int s = 0; s < kMarketSeries; ++s) series_[s][place(path, row)] = seriesOf(y, s);
  };
  switch (kind_) {
    case MarketKind::Lognormal:
      inRuns(paths_, spec.threads, [&](int first, int end) {
        lognormalRows(spec.seed, first, end, rows_, [&](int i, int t, const std::array<float, kMarketSeries>& row) {
          for (int s = 0; s < kMarketSeries; ++s) series_[s][place(i, t)] = row[s];
        });
      });
      break;
    case MarketKind::History:
      for (int i = 0; i < paths_; ++i)
        for (int t = 0; t < rows_; ++t) fromTable(i, t, i + t);
      break;
    case MarketKind::Bootstrap:
      inRuns(paths_, spec.threads, [&](int first, int end) {
        for (int i = first; i < end; ++i)
          for (int b = 0; b < blocks_; ++b) {
            const int start = bootstrapBlockStart(spec.seed, i, b);
            blockStarts_[static_cast<std::size_t>(i) * static_cast<std::size_t>(blocks_) +
                         static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(start);
            for (int t = b * kBootstrapBlock; t < std::min(rows_, (b + 1) * kBootstrapBlock); ++t)
              fromTable(i, t, (start + t - b * kBootstrapBlock) % years);
          }
      });
      break;
  }
}

int MarketPaths::year(int path, int row) const {
  const MarketHistory& h = marketHistory();
  const int years = static_cast<int>(h.years.size());
  switch (kind_) {
    case MarketKind::History: return h.firstYear + path + row;
    case MarketKind::Bootstrap: {
      const int block = row / kBootstrapBlock;
      const int start = blockStarts_[static_cast<std::size_t>(path) * static_cast<std::size_t>(blocks_) +
                                     static_cast<std::size_t>(block)];
      return h.firstYear + (start + row % kBootstrapBlock) % years;
    }
    case MarketKind::Lognormal: break;
  }
  return 0;
}

}  // namespace morva
