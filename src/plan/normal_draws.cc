#include "plan/normal_draws.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>

#include "plan/cpu_levels.h"
#include "plan/wide_math.h"

// The helpers take and give parts by value; all are inlined (see
// wide_math.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace morva {

namespace {

// The draws are taken a group D of parts at a time (see the end of this
// file): D::kLanes of them.
using wide::MasksOf;
using wide::SinglesOf;

// D::kLanes doubles from p, or the first `have` of them and `pad` after.
template <class D>
[[gnu::always_inline]] inline D load(const double* p, std::size_t have, double pad) {
  constexpr std::size_t kWidth = D::kLanes;
  D values;
  if (have >= kWidth) {
    std::memcpy(&values, p, sizeof values);
    return values;
  }
  double padded[kWidth];
  for (std::size_t j = 0; j < kWidth; ++j) padded[j] = j < have ? p[j] : pad;
  std::memcpy(&values, padded, sizeof values);
  return values;
}

// Square roots, exactly rounded (this file is built without errno for the
// math functions, so that they are the vector units' own).
template <class D>
[[gnu::always_inline]] inline D squareRoot(const D& x) {
  D root;
  for (int i = 0; i < D::kParts; ++i)
    for (int j = 0; j < D::kPartLanes; ++j) root.part[i][j] = __builtin_sqrt(x.part[i][j]);
  return root;
}

// Lists the lanes of the first `have` that are not settled, as first +
// their lane (nearly always none: one test of all of them).
template <class M>
[[gnu::always_inline]] inline void listUnsettled(const M& settled, std::size_t first, std::size_t have,
                                                 std::uint32_t* unsettled, std::size_t& count) {
  constexpr std::size_t kWidth = M::kLanes;
  auto all = settled.part[0];
  for (int i = 1; i < M::kParts; ++i) all &= settled.part[i];
  std::int64_t every = all[0];
  for (int j = 1; j < M::kPartLanes; ++j) every &= all[j];
  if (have >= kWidth && every != 0) return;
  for (std::size_t j = 0; j < kWidth && j < have; ++j)
    if (!settled.lane(static_cast<int>(j))) unsettled[count++] = static_cast<std::uint32_t>(first + j);
}

// The bounds below are each a few times what the steps can reach: the
// scalar code's value and ours differ by the error of our function plus
// the C library's (kLibraryError), and through each exactly rounded step
// that both take alike by what the inputs' difference moves its exact
// result, plus a rounding on either side.

// x[0], y[0], x[1], y[1], ... of two parts of singles, to out.
[[gnu::always_inline]] inline void interleave(wide::SinglePart x, wide::SinglePart y, float* out) {
  const wide::SinglePart low = __builtin_shufflevector(x, y, 0, 4, 1, 5);
  const wide::SinglePart high = __builtin_shufflevector(x, y, 2, 6, 3, 7);
  std::memcpy(out, &low, sizeof low);
  std::memcpy(out + 4, &high, sizeof high);
}
[[gnu::always_inline, maybe_unused]] inline void interleave(wide::WideSinglePart x, wide::WideSinglePart y,
                                                            float* out) {
  const wide::WideSinglePart low = __builtin_shufflevector(x, y, 0, 8, 1, 9, 2, 10, 3, 11);
  const wide::WideSinglePart high = __builtin_shufflevector(x, y, 4, 12, 5, 13, 6, 14, 7, 15);
  std::memcpy(out, &low, sizeof low);
  std::memcpy(out + 8, &high, sizeof high);
}

// Box-Muller. ln u1 is off by kWideLogError + kLibraryError relatively;
// half of it passes through the square root, and a rounding of each side;
// the cosine and sine are off by kWideSinCosError + kLibraryError relatively
// and kWideSinCosAbsolute more; the product adds a rounding of each side.
constexpr double kShockRelative = 0x1p-42;
constexpr double kShockAbsolute = 0x1p-98;  // of the radius

template <class D>
[[gnu::always_inline]] inline void boxMullerShocksOn(const double* u1, const double* u2, std::size_t pairs, float* out,
                                                     std::uint32_t* unsettled, std::size_t& unsettledCount) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  std::size_t count = 0;
  for (std::size_t first = 0; first < pairs; first += D::kLanes) {
    const std::size_t have = pairs - first;
    const D radius = squareRoot(-2.0 * wide::wideLog(load<D>(u1 + first, have, 1.0)));
    const D angle = kTwoPi * load<D>(u2 + first, have, 0.0);
    D cosine, sine;
    wide::wideSinCos(angle, sine, cosine);
    const D x = radius * cosine, y = radius * sine;
    const D absolute = radius * kShockAbsolute;
    SinglesOf<D> xSingle, ySingle;
    const MasksOf<D> settled = wide::floatIsSettled(x, wide::magnitudeOf(x) * kShockRelative + absolute, xSingle) &
                               wide::floatIsSettled(y, wide::magnitudeOf(y) * kShockRelative + absolute, ySingle);
    if (have >= D::kLanes) {
      for (int i = 0; i < D::kParts; ++i)
        interleave(xSingle.part[i], ySingle.part[i], out + 2 * (first + D::kPartLanes * i));
    } else {
      for (std::size_t j = 0; j < have; ++j) {
        out[2 * (first + j)] = xSingle.lane(static_cast<int>(j));
        out[2 * (first + j) + 1] = ySingle.lane(static_cast<int>(j));
      }
    }
    listUnsettled(settled, first, have, unsettled, count);
  }
  unsettledCount = count;
}

// The polar method. ln square is off as above, the quotient adds a
// rounding of each side, the square root halves it and adds one, and so
// does the product with u or v: each normal draw n is off by less than
// 2^-44 |n|. The Cholesky sum of up to four products is then off by the
// draws' error and four roundings of each side of the sum A of the terms'
// magnitudes: within kSumRelative A.
constexpr double kSumRelative = 0x1p-43;
// logMean + logDeviation c: the sum's error times the deviation, and two
// roundings of each side, within kGrowthRounding (|logMean| + |deviation c|).
constexpr double kGrowthRounding = 0x1p-50;
// e^g - 1: ours and the library's off by kWideExpm1Error + kLibraryError
// relatively, and the difference d of the two g moves it by e^g d at most
// (d below 2^-20, so e^d below 1.000001); times 100, a rounding of each side.
constexpr double kFigureRelative = 0x1p-42;
constexpr double kFigureOfGrowth = 102;  // times |1 + e^g - 1| d
constexpr double kMostGrowth = 40, kMostGrowthError = 0x1p-20;
// kMostGrowth / kMostGrowthError and more, a power of two: an error e with
// e kMostGrowthErrorScale <= kMostGrowth is below kMostGrowthError.
constexpr double kMostGrowthErrorScale = 0x1p26;
static_assert(kMostGrowthErrorScale * kMostGrowthError >= kMostGrowth);

template <class D>
[[gnu::always_inline]] inline void lognormalFiguresOn(const PolarPoints& points, std::size_t rows,
                                                      const LognormalShape& shape,
                                                      const std::array<float*, kMarketSeries>& figures,
                                                      std::uint32_t* unsettled, std::size_t& unsettledCount) {
  // The shape's figures in every lane, once: made lane by lane inside the
  // loop, they would be made again for every row.
  D cholesky[kMarketSeries][kMarketSeries], deviation[kMarketSeries], mean[kMarketSeries];
  D deviationError[kMarketSeries], meanMagnitude[kMarketSeries];
  for (int s = 0; s < kMarketSeries; ++s) {
    for (int k = 0; k <= s; ++k) cholesky[s][k] = D::all(shape.cholesky[s][k]);
    deviation[s] = D::all(shape.logDeviation[s]);
    mean[s] = D::all(shape.logMean[s]);
    deviationError[s] = D::all(std::abs(shape.logDeviation[s]) * kSumRelative);
    meanMagnitude[s] = D::all(std::abs(shape.logMean[s]));
  }
  const D mostGrowth = D::all(kMostGrowth);
  std::size_t count = 0;
  for (std::size_t first = 0; first < rows; first += D::kLanes) {
    const std::size_t have = rows - first;
    D normal[kMarketSeries];
    for (int pair = 0; pair < 2; ++pair) {
      const D square = load<D>(points.square[pair] + first, have, 0.5);
      const D scale = squareRoot(-2.0 * wide::wideLog(square) / square);
      normal[2 * pair] = load<D>(points.u[pair] + first, have, 0.5) * scale;
      normal[2 * pair + 1] = load<D>(points.v[pair] + first, have, 0.5) * scale;
    }
    MasksOf<D> settled = MasksOf<D>::all(-1);
    SinglesOf<D> singles[kMarketSeries];
    for (int s = 0; s < kMarketSeries; ++s) {
      D correlated = D::all(0), magnitudes = D::all(0);
      for (int k = 0; k <= s; ++k) {
        const D term = cholesky[s][k] * normal[k];
        correlated = correlated + term;
        magnitudes = magnitudes + wide::magnitudeOf(term);
      }
      const D deviated = deviation[s] * correlated;
      const D logGrowth = mean[s] + deviated;
      const D growthError =
          deviationError[s] * magnitudes + (meanMagnitude[s] + wide::magnitudeOf(deviated)) * kGrowthRounding;
      const D growth = wide::wideExpm1(logGrowth);
      const D figure = 100.0 * growth;
      // Past the range where the bounds hold (|g| above kMostGrowth, or the
      // error of g above kMostGrowthError), a bound of infinity: never
      // settled. One test of both: the rounded sum is at least each of its
      // two terms, and the second is the error times a power of two.
      const D inRange = wide::magnitudeOf(logGrowth) + growthError * kMostGrowthErrorScale;
      const D figureError =
          wide::magnitudeOf(figure) * kFigureRelative + kFigureOfGrowth * wide::magnitudeOf(1.0 + growth) * growthError;
      settled = settled & wide::floatIsSettled(figure, figureError, singles[s]) & (inRange <= mostGrowth);
    }
    for (int s = 0; s < kMarketSeries; ++s) {
      if (have >= D::kLanes) {
        std::memcpy(figures[s] + first, &singles[s], sizeof singles[s]);
      } else {
        for (std::size_t j = 0; j < have; ++j) figures[s][first + j] = singles[s].lane(static_cast<int>(j));
      }
    }
    listUnsettled(settled, first, have, unsettled, count);
  }
  unsettledCount = count;
}

// Eight parts of four at a time where there are sixteen vector registers
// of 256 bits (x86-64-v3), four in the plain build's sixteen of 128 bits,
// where eight would not stay in them; at x86-64-v4, four parts of eight,
// one register each of its thirty-two.
template <CpuLevel level>
using DrawsAt = std::conditional_t<level == CpuLevel::Avx512, wide::WideDoubles<4>,
                                   std::conditional_t<level == CpuLevel::Avx2, wide::Doubles<8>, wide::Doubles<4>>>;

template <CpuLevel level>
[[gnu::always_inline]] inline void boxMullerShocksBody(const double* u1, const double* u2, std::size_t pairs,
                                                       float* out, std::uint32_t* unsettled,
                                                       std::size_t& unsettledCount) {
  boxMullerShocksOn<DrawsAt<level>>(u1, u2, pairs, out, unsettled, unsettledCount);
}
template <CpuLevel level>
[[gnu::always_inline]] inline void lognormalFiguresBody(const PolarPoints& points, std::size_t rows,
                                                        const LognormalShape& shape,
                                                        const std::array<float*, kMarketSeries>& figures,
                                                        std::uint32_t* unsettled, std::size_t& unsettledCount) {
  lognormalFiguresOn<DrawsAt<level>>(points, rows, shape, figures, unsettled, unsettledCount);
}

}  // namespace

MORVA_AT_EVERY_LEVEL_OF(boxMullerShocks,
                        (const double* u1, const double* u2, std::size_t pairs, float* out, std::uint32_t* unsettled,
                         std::size_t& unsettledCount),
                        (u1, u2, pairs, out, unsettled, unsettledCount))

MORVA_AT_EVERY_LEVEL_OF(lognormalFigures,
                        (const PolarPoints& points, std::size_t rows, const LognormalShape& shape,
                         const std::array<float*, kMarketSeries>& figures, std::uint32_t* unsettled,
                         std::size_t& unsettledCount),
                        (points, rows, shape, figures, unsettled, unsettledCount))

}  // namespace morva
