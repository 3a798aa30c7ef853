// The market's normal draws on the vector units against the scalar code
// with the C library's functions: the same singles, every one, on every
// processor level.
#include "plan/normal_draws.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "plan/cpu_levels.h"
#include "plan/market_paths.h"
#include "plan/market_source.h"
#include "plan/wide_math.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace morva {
namespace {

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// The scalar code's shocks of one pair (as the plan portfolio makes them).
std::array<float, 2> scalarShocks(double u1, double u2) {
  const double radius = std::sqrt(-2.0 * std::log(u1));
  const double angle = 2.0 * std::numbers::pi * u2;
  return {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))};
}

// The scalar code's figures of a row from its two points (as lognormalRow
// makes them).
std::array<float, kMarketSeries> scalarFigures(const double (&u)[2], const double (&v)[2], const double (&square)[2],
                                               const LognormalShape& shape) {
  double normal[kMarketSeries];
  for (int pair = 0; pair < 2; ++pair) {
    const double scale = std::sqrt(-2.0 * std::log(square[pair]) / square[pair]);
    normal[2 * pair] = u[pair] * scale;
    normal[2 * pair + 1] = v[pair] * scale;
  }
  std::array<float, kMarketSeries> figures;
  for (int s = 0; s < kMarketSeries; ++s) {
    double correlated = 0;
    for (int k = 0; k <= s; ++k) correlated += shape.cholesky[s][k] * normal[k];
    const double logGrowth = shape.logMean[s] + shape.logDeviation[s] * correlated;
    figures[s] = static_cast<float>(100.0 * std::expm1(logGrowth));
  }
  return figures;
}

LognormalShape tableShape() {
  const MarketHistory& h = marketHistory();
  return {h.logMean, h.logDeviation, h.cholesky};
}

// Runs `body` once on every level this processor runs, and goes back to
// the best.
template <class Body>
void onEveryLevel(const Body& body) {
  const std::vector<CpuLevel> levels = cpuLevels();
  for (CpuLevel level : levels) {
    SCOPED_TRACE(cpuLevelName(level));
    setLaneLevel(level);
    body();
  }
  setLaneLevel(levels.back());
}

// The shocks of the pairs, the unsettled ones made by the scalar code, as
// the plan portfolio's market makes them; and how many were unsettled.
std::vector<float> vectorShocks(const std::vector<double>& u1, const std::vector<double>& u2, std::size_t& unsettled) {
  std::vector<float> out(2 * u1.size());
  std::vector<std::uint32_t> list(u1.size());
  boxMullerShocks(u1.data(), u2.data(), u1.size(), out.data(), list.data(), unsettled);
  for (std::size_t n = 0; n < unsettled; ++n) {
    const std::array<float, 2> pair = scalarShocks(u1[list[n]], u2[list[n]]);
    out[2 * list[n]] = pair[0], out[2 * list[n] + 1] = pair[1];
  }
  return out;
}

// Each function within its stated error of the C library's, which is
// within an ulp of the exact value, over the inputs that the draws give and
// their edges.
TEST(WideMath, FunctionsAreWithinTheirBounds) {
  std::mt19937_64 engine(5);
  std::vector<double> logs = {
      0x1p-53, 0x1p-105, 0.5, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1, 1 - 0x1p-53, 1.0, 0x1.6a09e667f3bcdp+0,
      2.0,     1e300};
  std::vector<double> angles = {0.0,
                                0x1p-60,
                                std::numbers::pi / 2,
                                std::numbers::pi,
                                1.5 * std::numbers::pi,
                                2 * std::numbers::pi * (1 - 0x1p-53)};
  std::vector<double> growths = {0.0, 0x1p-60, -0x1p-60, 1e-9, -1e-9, 0.3465, 0.3466, -0.3466, 1.0, -1.0, 30.0, -39.0};
  for (int k = 0; k < 400000; ++k) {
    const double unit = (double(engine() >> 11) + 1.0) * 0x1.0p-53;
    logs.push_back(unit);
    logs.push_back(unit * unit);
    angles.push_back(2 * std::numbers::pi * (double(engine() >> 11) * 0x1.0p-53));
    growths.push_back((unit - 0.5) * (k % 2 ? 1.0 : 1e-6 * k));
  }
  // Near multiples of pi/2, to a few ulps either side.
  for (double quarter : {0.25, 0.5, 0.75})
    for (int ulps = -64; ulps <= 64; ++ulps) angles.push_back(2 * std::numbers::pi * (quarter + ulps * 0x1p-53));
  const auto check = [](const std::vector<double>& inputs, auto wideOf, auto libraryOf, double relative,
                        double absolute, const char* name) {
    for (std::size_t first = 0; first < inputs.size(); first += 4) {
      wide::Doubles<1> x = wide::Doubles<1>::all(1);
      std::memcpy(&x, &inputs[first], std::min<std::size_t>(4, inputs.size() - first) * sizeof(double));
      wide::Doubles<1> ours;
      wideOf(x, ours);
      for (int j = 0; j < 4 && first + j < inputs.size(); ++j) {
        const double library = libraryOf(x.lane(j));
        const double allowed = (relative + wide::kLibraryError) * std::abs(ours.lane(j)) + absolute;
        ASSERT_LE(std::abs(ours.lane(j) - library), allowed) << name << " of " << std::hexfloat << x.lane(j);
      }
    }
  };
  check(
      logs, [](const wide::Doubles<1>& x, wide::Doubles<1>& y) { y = wide::wideLog(x); },
      [](double x) { return std::log(x); }, wide::kWideLogError, 0, "log");
  check(
      angles,
      [](const wide::Doubles<1>& x, wide::Doubles<1>& y) {
        wide::Doubles<1> c;
        wide::wideSinCos(x, y, c);
      },
      [](double x) { return std::sin(x); }, wide::kWideSinCosError, wide::kWideSinCosAbsolute, "sin");
  check(
      angles,
      [](const wide::Doubles<1>& x, wide::Doubles<1>& y) {
        wide::Doubles<1> s;
        wide::wideSinCos(x, s, y);
      },
      [](double x) { return std::cos(x); }, wide::kWideSinCosError, wide::kWideSinCosAbsolute, "cos");
  check(
      growths, [](const wide::Doubles<1>& x, wide::Doubles<1>& y) { y = wide::wideExpm1(x); },
      [](double x) { return std::expm1(x); }, wide::kWideExpm1Error, 0, "expm1");
}

// The guard settles a double only where all within its bound round to one
// single: never at a midpoint between two singles, nor at -0, a NaN or past
// the largest single.
TEST(WideMath, GuardSettlesOnlyWhereTheRoundingIsSure) {
  struct Case {
    double y, bound;
    bool settled;
    float single;
  };
  const double midpoint = 1 + 0x1p-24;  // between 1 and 1 + 2^-23
  const Case cases[] = {
      {midpoint, 0x1p-70, false, 0},
      {midpoint + 0x1p-40, 0x1p-70, true, 1 + 0x1p-23f},
      {midpoint - 0x1p-40, 0x1p-70, true, 1},
      {midpoint + 0x1p-40, 0x1p-39, false, 0},
      {-midpoint - 0x1p-40, 0x1p-70, true, -1 - 0x1p-23f},
      {0.0, 0.0, true, 0.0f},
      {-0.0, 0.0, false, 0},
      {0.0, 0x1p-300, false, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, false, 0},
      {1e39, 1, false, 0},
      {0.1, 0x1p-60, true, 0.1f},
  };
  for (const Case& c : cases) {
    wide::Singles<1> single;
    const wide::Masks<1> settled =
        wide::floatIsSettled(wide::Doubles<1>::all(c.y), wide::Doubles<1>::all(c.bound), single);
    EXPECT_EQ(settled.lane(0) != 0, c.settled) << std::hexfloat << c.y << " " << c.bound;
    if (c.settled) {
      EXPECT_EQ(bitsOf(single.lane(0)), bitsOf(c.single)) << std::hexfloat << c.y;
    }
  }
}

// Box-Muller on the vector units gives the scalar code's singles for a few
// million draws of the standard engine and the edges of both draws (u1 = 1
// and its smallest, angles at and near multiples of pi/2), on every level,
// leaving few to the scalar code.
TEST(NormalDraws, BoxMullerShocksAreTheScalarOnes) {
  std::vector<double> u1, u2;
  const double edges1[] = {1.0, 1 - 0x1p-53, 0x1p-53, 0x1p-52, 0.5, 0x1.6a09e667f3bcdp-1};
  std::vector<double> edges2 = {0.0, 0x1p-53, 1 - 0x1p-53, 0.5 - 0x1p-54};
  for (double quarter : {0.25, 0.5, 0.75})
    for (int ulps = -8; ulps <= 8; ++ulps) edges2.push_back(quarter + ulps * 0x1p-53);
  for (double a : edges1)
    for (double b : edges2) u1.push_back(a), u2.push_back(b);
  std::mt19937_64 engine(1989);
  while (u1.size() < 2000000) {
    u1.push_back((double(engine() >> 11) + 1.0) * 0x1.0p-53);
    u2.push_back(double(engine() >> 11) * 0x1.0p-53);
  }
  onEveryLevel([&] {
    std::size_t unsettled = 0;
    const std::vector<float> shocks = vectorShocks(u1, u2, unsettled);
    for (std::size_t i = 0; i < u1.size(); ++i) {
      const std::array<float, 2> expected = scalarShocks(u1[i], u2[i]);
      ASSERT_EQ(bitsOf(shocks[2 * i]), bitsOf(expected[0])) << std::hexfloat << u1[i] << " " << u2[i];
      ASSERT_EQ(bitsOf(shocks[2 * i + 1]), bitsOf(expected[1])) << std::hexfloat << u1[i] << " " << u2[i];
    }
    EXPECT_LT(unsettled, u1.size() / 10000);
  });
}

// A pair whose radius is -0 (u1 = 1) is left to the scalar code, whose
// signs of zero the guard does not guess.
TEST(NormalDraws, BoxMullerLeavesARadiusOfZeroToTheScalarCode) {
  const double u1[] = {0.5, 1.0, 0.25}, u2[] = {0.1, 0.3, 0.7};
  float out[6];
  std::uint32_t unsettled[3];
  std::size_t count = 0;
  onEveryLevel([&] {
    boxMullerShocks(u1, u2, 3, out, unsettled, count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(unsettled[0], 1u);
  });
}

// The plan portfolio's shocks are the scalar Box-Muller pairs of the
// standard engine's draws in order, for several seeds, on every level.
TEST(NormalDraws, PlanShocksAreTheScalarOnesOnEveryLevel) {
  for (std::uint64_t seed : {1ULL, 1989ULL, 0xFFFFFFFFFFFFFFFFULL}) {
    SCOPED_TRACE(seed);
    MarketModel m;
    m.paths = 20001;
    m.seed = seed;
    m.threads = 3;
    std::vector<float> expected;
    std::mt19937_64 engine(seed);
    while (expected.size() < std::size_t(m.paths) * kMaxYearRows) {
      const double u1 = (double(engine() >> 11) + 1.0) * 0x1.0p-53;
      const double u2 = double(engine() >> 11) * 0x1.0p-53;
      for (float shock : scalarShocks(u1, u2)) expected.push_back(shock);
    }
    onEveryLevel([&] {
      const MarketShocks shocks(m);
      for (int i = 0; i < m.paths; ++i)
        for (int t = 0; t < kMaxYearRows; ++t)
          ASSERT_EQ(bitsOf(shocks.path(i)[t]), bitsOf(expected[std::size_t(i) * kMaxYearRows + t])) << i << " " << t;
    });
  }
}

// The lognormal market's rows made on the vector units are lognormalRow's,
// for several seeds (a few million figures), on every level and any number
// of threads.
TEST(NormalDraws, LognormalRowsAreTheScalarOnesOnEveryLevel) {
  for (std::uint64_t seed : {3ULL, 1989ULL, 0xFFFFFFFFFFFFFFFFULL}) {
    SCOPED_TRACE(seed);
    std::vector<std::array<float, kMarketSeries>> expected;
    constexpr int kPaths = 10000;
    for (int i = 0; i < kPaths; ++i)
      for (int t = 0; t < kMaxYearRows; ++t) expected.push_back(lognormalRow(seed, i, t));
    onEveryLevel([&] {
      for (int threads : {1, 5}) {
        const MarketPaths paths({.kind = MarketKind::Lognormal, .paths = kPaths, .seed = seed, .threads = threads});
        for (int i = 0; i < kPaths; ++i)
          for (int t = 0; t < kMaxYearRows; ++t)
            for (int s = 0; s < kMarketSeries; ++s)
              ASSERT_EQ(bitsOf(paths.at(s, i, t)), bitsOf(expected[std::size_t(i) * kMaxYearRows + t][s]))
                  << threads << " threads, path " << i << " row " << t << " series " << s;
      }
    });
  }
}

// Rows at the edges of the polar method: points on the circle's edge (the
// normal draws near 0, so that with no mean e^x - 1 is taken near 0) and
// near its centre (the largest draws), and a mean that passes the
// functions' range, which leaves every row to the scalar code.
TEST(NormalDraws, LognormalEdgesAreTheScalarOnesOrLeftToIt) {
  std::vector<double> u[2], v[2], square[2];
  std::mt19937_64 engine(11);
  const auto add = [&](int pair, double x, double y) {
    u[pair].push_back(x), v[pair].push_back(y), square[pair].push_back(x * x + y * y);
  };
  for (int k = 0; k < 20000; ++k) {
    const double angle = 2 * std::numbers::pi * (double(engine() >> 11) * 0x1.0p-53);
    // Just inside the circle, and of the smallest magnitudes the draws give.
    const double inside = 1 - 0x1p-52 * double(1 + k % 64);
    for (int pair = 0; pair < 2; ++pair) {
      const double x = std::cos(angle) * inside, y = std::sin(angle) * inside;
      if (x * x + y * y < 1 && k % 4 != 3) {
        add(pair, x, y);
      } else {
        add(pair, (k % 2 ? 1 : -1) * 0x1p-53 * double(1 + k % 7), 0x1p-53 * double(1 + k % 5));
      }
    }
  }
  LognormalShape centred = tableShape();
  centred.logMean = {};
  LognormalShape beyond = tableShape();
  beyond.logMean[kBonds] = 45;
  const LognormalShape table = tableShape();
  for (const LognormalShape* shapeOf : std::array<const LognormalShape*, 3>{&table, &centred, &beyond}) {
    const LognormalShape& shape = *shapeOf;
    onEveryLevel([&] {
      const std::size_t rows = u[0].size();
      const PolarPoints points{
          {u[0].data(), u[1].data()}, {v[0].data(), v[1].data()}, {square[0].data(), square[1].data()}};
      std::vector<float> figures(kMarketSeries * rows);
      const std::array<float*, kMarketSeries> out{figures.data(), figures.data() + rows, figures.data() + 2 * rows,
                                                  figures.data() + 3 * rows};
      std::vector<std::uint32_t> unsettled(rows);
      std::size_t count = 0;
      lognormalFigures(points, rows, shape, out, unsettled.data(), count);
      if (shapeOf == &beyond) {
        EXPECT_EQ(count, rows);
        return;
      }
      std::vector<bool> left(rows);
      for (std::size_t n = 0; n < count; ++n) left[unsettled[n]] = true;
      for (std::size_t r = 0; r < rows; ++r) {
        if (left[r]) continue;
        const double pu[2] = {u[0][r], u[1][r]}, pv[2] = {v[0][r], v[1][r]}, ps[2] = {square[0][r], square[1][r]};
        const std::array<float, kMarketSeries> expected = scalarFigures(pu, pv, ps, shape);
        for (int s = 0; s < kMarketSeries; ++s)
          ASSERT_EQ(bitsOf(out[s][r]), bitsOf(expected[s])) << "row " << r << " series " << s;
      }
      EXPECT_LT(count, rows / 100);
    });
  }
}

}  // namespace
}  // namespace morva
