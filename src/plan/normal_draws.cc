#include "plan/normal_draws.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "plan/cpu_levels.h"
#include "plan/wide_math.h"

// The helpers take and give parts by value; all are inlined (see
// wide_math.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace morva {

namespace {

// The draws are taken P parts of four at a time (eight or four: see the
// end of this file).
template <int P>
constexpr std::size_t kWidth = 4 * P;
using wide::Doubles;
using wide::Masks;
using wide::SinglePart;
using wide::Singles;

// kWidth doubles from p, or the first `have` of them and `pad` after.
template <int P>
[[gnu::always_inline]] inline Doubles<P> load(const double* p, std::size_t have, double pad) {
  Doubles<P> values;
  if (have >= kWidth<P>) {
    std::memcpy(&values, p, sizeof values);
    return values;
  }
  double padded[kWidth<P>];
  for (std::size_t j = 0; j < kWidth<P>; ++j) padded[j] = j < have ? p[j] : pad;
  std::memcpy(&values, padded, sizeof values);
  return values;
}

// Square roots, exactly rounded (this file is built without errno for the
// math functions, so that they are the vector units' own).
template <int P>
[[gnu::always_inline]] inline Doubles<P> squareRoot(const Doubles<P>& x) {
  Doubles<P> root;
  for (int i = 0; i < P; ++i)
    for (int j = 0; j < 4; ++j) root.part[i][j] = __builtin_sqrt(x.part[i][j]);
  return root;
}

// Lists the lanes of the first `have` that are not settled, as first +
// their lane (nearly always none: one test of all of them).
template <int P>
[[gnu::always_inline]] inline void listUnsettled(const Masks<P>& settled, std::size_t first, std::size_t have,
                                                 std::uint32_t* unsettled, std::size_t& count) {
  wide::MaskPart all = settled.part[0];
  for (int i = 1; i < P; ++i) all &= settled.part[i];
  if (have >= kWidth<P> && (all[0] & all[1] & all[2] & all[3]) != 0) return;
  for (std::size_t j = 0; j < kWidth<P> && j < have; ++j)
    if (!settled.lane(static_cast<int>(j))) unsettled[count++] = static_cast<std::uint32_t>(first + j);
}

// The bounds below are each a few times what the steps can reach: the
// scalar code's value and ours differ by the error of our function plus
// the C library's (kLibraryError), and through each exactly rounded step
// that both take alike by what the inputs' difference moves its exact
// result, plus a rounding on either side.

// Box-Muller. ln u1 is off by kWideLogError + kLibraryError relatively;
// half of it passes through the square root, and a rounding of each side;
// the cosine and sine are off by kWideSinCosError + kLibraryError relatively
// and kWideSinCosAbsolute more; the product adds a rounding of each side.
constexpr double kShockRelative = 0x1p-42;
constexpr double kShockAbsolute = 0x1p-98;  // of the radius

template <int P>
[[gnu::always_inline]] inline void boxMullerShocksBody(const double* u1, const double* u2, std::size_t pairs,
                                                       float* out, std::uint32_t* unsettled,
                                                       std::size_t& unsettledCount) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  std::size_t count = 0;
  for (std::size_t first = 0; first < pairs; first += kWidth<P>) {
    const std::size_t have = pairs - first;
    const Doubles<P> radius = squareRoot(-2.0 * wide::wideLog(load<P>(u1 + first, have, 1.0)));
    const Doubles<P> angle = kTwoPi * load<P>(u2 + first, have, 0.0);
    Doubles<P> cosine, sine;
    wide::wideSinCos(angle, sine, cosine);
    const Doubles<P> x = radius * cosine, y = radius * sine;
    const Doubles<P> absolute = radius * kShockAbsolute;
    Singles<P> xSingle, ySingle;
    const Masks<P> settled = wide::floatIsSettled(x, wide::magnitudeOf(x) * kShockRelative + absolute, xSingle) &
                             wide::floatIsSettled(y, wide::magnitudeOf(y) * kShockRelative + absolute, ySingle);
    if (have >= kWidth<P>) {
      for (int i = 0; i < P; ++i) {
        const SinglePart low = __builtin_shufflevector(xSingle.part[i], ySingle.part[i], 0, 4, 1, 5);
        const SinglePart high = __builtin_shufflevector(xSingle.part[i], ySingle.part[i], 2, 6, 3, 7);
        std::memcpy(out + 2 * (first + 4 * i), &low, sizeof low);
        std::memcpy(out + 2 * (first + 4 * i) + 4, &high, sizeof high);
      }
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

template <int P>
[[gnu::always_inline]] inline void lognormalFiguresBody(const PolarPoints& points, std::size_t rows,
                                                        const LognormalShape& shape,
                                                        const std::array<float*, kMarketSeries>& figures,
                                                        std::uint32_t* unsettled, std::size_t& unsettledCount) {
  std::size_t count = 0;
  for (std::size_t first = 0; first < rows; first += kWidth<P>) {
    const std::size_t have = rows - first;
    Doubles<P> normal[kMarketSeries];
    for (int pair = 0; pair < 2; ++pair) {
      const Doubles<P> square = load<P>(points.square[pair] + first, have, 0.5);
      const Doubles<P> scale = squareRoot(-2.0 * wide::wideLog(square) / square);
      normal[2 * pair] = load<P>(points.u[pair] + first, have, 0.5) * scale;
      normal[2 * pair + 1] = load<P>(points.v[pair] + first, have, 0.5) * scale;
    }
    Masks<P> settled = Masks<P>::all(-1);
    Singles<P> singles[kMarketSeries];
    for (int s = 0; s < kMarketSeries; ++s) {
      Doubles<P> correlated = Doubles<P>::all(0), magnitudes = Doubles<P>::all(0);
      for (int k = 0; k <= s; ++k) {
        const Doubles<P> term = shape.cholesky[s][k] * normal[k];
        correlated = correlated + term;
        magnitudes = magnitudes + wide::magnitudeOf(term);
      }
      const Doubles<P> deviated = shape.logDeviation[s] * correlated;
      const Doubles<P> logGrowth = shape.logMean[s] + deviated;
      const Doubles<P> growthError = std::abs(shape.logDeviation[s]) * kSumRelative * magnitudes +
                                     (std::abs(shape.logMean[s]) + wide::magnitudeOf(deviated)) * kGrowthRounding;
      const Doubles<P> growth = wide::wideExpm1(logGrowth);
      const Doubles<P> figure = 100.0 * growth;
      const Doubles<P> figureError =
          wide::magnitudeOf(figure) * kFigureRelative + kFigureOfGrowth * wide::magnitudeOf(1.0 + growth) * growthError;
      settled = settled & wide::floatIsSettled(figure, figureError, singles[s]) &
                (wide::magnitudeOf(logGrowth) <= kMostGrowth) & (growthError <= kMostGrowthError);
    }
    for (int s = 0; s < kMarketSeries; ++s) {
      if (have >= kWidth<P>) {
        std::memcpy(figures[s] + first, &singles[s], sizeof singles[s]);
      } else {
        for (std::size_t j = 0; j < have; ++j) figures[s][first + j] = singles[s].lane(static_cast<int>(j));
      }
    }
    listUnsettled(settled, first, have, unsettled, count);
  }
  unsettledCount = count;
}

}  // namespace

// Eight parts at a time where there are sixteen or thirty-two vector
// registers of 256 bits (x86-64-v3, v4), four in the plain build's sixteen
// of 128 bits, where eight would not stay in them.
#if MORVA_CPU_LEVELS
#define MORVA_DRAWS_AT_EVERY_LEVEL(name, params, args)                               \
  [[gnu::target("arch=x86-64-v4")]] void name##Avx512 params { name##Body<8> args; } \
  [[gnu::target("arch=x86-64-v3")]] void name##Avx2 params { name##Body<8> args; }   \
  void name##Plain params { name##Body<4> args; }                                    \
  void name params {                                                                 \
    switch (laneLevel()) {                                                           \
      case CpuLevel::Avx512: return name##Avx512 args;                               \
      case CpuLevel::Avx2: return name##Avx2 args;                                   \
      case CpuLevel::Plain: break;                                                   \
    }                                                                                \
    name##Plain args;                                                                \
  }
#else
#define MORVA_DRAWS_AT_EVERY_LEVEL(name, params, args) \
  void name params { name##Body<4> args; }
#endif

MORVA_DRAWS_AT_EVERY_LEVEL(boxMullerShocks,
                           (const double* u1, const double* u2, std::size_t pairs, float* out, std::uint32_t* unsettled,
                            std::size_t& unsettledCount),
                           (u1, u2, pairs, out, unsettled, unsettledCount))

MORVA_DRAWS_AT_EVERY_LEVEL(lognormalFigures,
                           (const PolarPoints& points, std::size_t rows, const LognormalShape& shape,
                            const std::array<float*, kMarketSeries>& figures, std::uint32_t* unsettled,
                            std::size_t& unsettledCount),
                           (points, rows, shape, figures, unsettled, unsettledCount))

#undef MORVA_DRAWS_AT_EVERY_LEVEL

}  // namespace morva
