#include "plan/order_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plan/cpu_levels.h"
#include "plan/risk_statistics.h"

namespace morva {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Column {
  std::string name;
  std::vector<float> values;
};

// Columns of every kind the order leaves its mark on: spread and far
// values, samples that miss the column's spread, ties, one value over and
// over, infinities (at the places too), zeros of one sign and of both,
// values that are not numbers, and the smallest and large counts.
std::vector<Column> columns() {
  std::mt19937_64 engine(5);
  std::lognormal_distribution<float> spread(9, 1.2f);
  std::normal_distribution<float> balance(2000, 30000);
  const auto drawn = [&](int n, auto&& draw) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) x = draw();
    return v;
  };
  std::vector<Column> c;
  c.push_back({"spread", drawn(10000, [&] { return spread(engine) - 5000; })});
  c.push_back({"balances", drawn(10000, [&] { return balance(engine); })});
  c.push_back({"100,000 balances", drawn(100000, [&] { return balance(engine); })});
  c.push_back({"far values", c[1].values});
  c.back().values[3] = 3e38f, c.back().values[4] = -3e38f;
  c.push_back({"one far above", c[0].values});
  c.back().values[7] = 1e30f;
  // The values at a sample's places (every n / 64-th) all equal, or all
  // within a narrow middle, the others spread wide.
  c.push_back({"sample of one value", c[1].values});
  for (int s = 0; s < 64; ++s) c.back().values[static_cast<std::size_t>(s) * 10000 / 64] = 7.0f;
  c.push_back({"sample of the middle", c[1].values});
  for (int s = 0; s < 64; ++s) c.back().values[static_cast<std::size_t>(s) * 10000 / 64] = 1000.0f + float(s);
  c.push_back({"ties", drawn(10000, [&] { return float(engine() % 7) - 3; })});
  c.push_back({"all equal", std::vector<float>(777, 12.5f)});
  c.push_back({"infinities", c[1].values});
  for (int i = 0; i < 50; ++i) c.back().values[static_cast<std::size_t>(i * 7)] = i % 2 ? kInf : -kInf;
  c.push_back({"mostly +inf", drawn(5000, [&] { return engine() % 4 ? kInf : balance(engine); })});
  c.push_back({"mostly -inf", drawn(5000, [&] { return engine() % 4 ? -kInf : balance(engine); })});
  c.push_back({"infinities only", drawn(300, [&] { return engine() % 3 ? kInf : -kInf; })});
  c.push_back({"finite value once among infinities", {kInf, -kInf, 4.0f, kInf, -kInf}});
  c.push_back({"+0 and -0", drawn(10000, [&] { return engine() % 2 ? 0.0f : -0.0f; })});
  c.push_back({"-0 only", std::vector<float>(64, -0.0f)});
  c.push_back({"zeros of both signs among others", drawn(10000, [&] {
                 return engine() % 3 == 0 ? balance(engine) : engine() % 2 ? 0.0f : -0.0f;
               })});
  c.push_back({"-0 among others", drawn(10000, [&] { return engine() % 3 ? balance(engine) : -0.0f; })});
  c.push_back({"not a number once", c[1].values});
  c.back().values[11] = kNaN;
  c.push_back({"not a number first", c[1].values});
  c.back().values[0] = kNaN;
  c.push_back({"one value", {-2.5f}});
  c.push_back({"two values", {3.0f, -1.0f}});
  c.push_back({"a few values", {5.0f, -0.0f, 2.0f, 2.0f, kInf, -7.0f, 1e-40f}});
  c.push_back({"close together", drawn(20000, [&] { return 1.0f + float(engine() % 5) * 1e-7f; })});
  c.push_back({"tiny", drawn(10000, [&] { return float(engine() % 1000) * 1e-42f; })});
  c.push_back({"powers of two", drawn(10000, [&] { return std::ldexp(1.0f, int(engine() % 250) - 125); })});
  return c;
}

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The places asked of a column of n values: the band's and the ends.
std::vector<std::array<int, 3>> placesFor(int n) {
  const auto at = [&](double q) { return static_cast<int>(placeAtLeast(q, static_cast<std::size_t>(n))); };
  return {{at(0.1), at(0.5), at(0.9)}, {0, n / 2, n - 1}, {n - 1, 0, n - 1}};
}

bool orderLeftOpen(const std::vector<float>& v) {
  const bool odd = std::any_of(v.begin(), v.end(), [](float x) { return std::isnan(x); });
  const bool negativeZero = std::any_of(v.begin(), v.end(), [](float x) { return x == 0 && std::signbit(x); });
  const bool positiveZero = std::any_of(v.begin(), v.end(), [](float x) { return x == 0 && !std::signbit(x); });
  return odd || (negativeZero && positiveZero);
}

// The values at the places are a sort's, bit for bit; where the order leaves
// them open (not a number, zeros of both signs) they are the bits the buckets
// of the first way gave (and a sort's values but for a zero's sign, with
// numbers only), on one scratch for every column in turn.
TEST(OrderStatistics, AreASortsValuesBitForBit) {
  OrderScratch<3> scratch;
  for (const Column& c : columns()) {
    const int n = static_cast<int>(c.values.size());
    std::vector<float> sorted = c.values;
    std::sort(sorted.begin(), sorted.end());
    const bool open = orderLeftOpen(c.values);
    const bool odd = std::any_of(c.values.begin(), c.values.end(), [](float x) { return std::isnan(x); });
    for (const std::array<int, 3>& places : placesFor(n)) {
      const std::array<float, 3> at = orderStatistics<3>(c.values.data(), n, places, scratch);
      OrderScratch<3> fresh;
      const std::array<float, 3> before = orderStatisticsByBuckets<3>(c.values.data(), n, places, fresh);
      for (std::size_t r = 0; r < 3; ++r) {
        const float sortedValue = sorted[static_cast<std::size_t>(places[r])];
        if (open)
          EXPECT_EQ(bits(at[r]), bits(before[r])) << c.name << ", place " << places[r];
        else
          EXPECT_EQ(bits(at[r]), bits(sortedValue)) << c.name << ", place " << places[r];
        if (!odd) {
          EXPECT_EQ(at[r], sortedValue) << c.name << ", place " << places[r];
        }
      }
    }
  }
}

// On every level of the processor the band's percentiles are the same
// values as a sort's.
TEST(OrderStatistics, TheBandIsASortsOnEveryLevel) {
  const std::vector<CpuLevel> levels = cpuLevels();
  for (const Column& c : columns()) {
    if (orderLeftOpen(c.values)) continue;
    const int n = static_cast<int>(c.values.size());
    std::vector<float> sorted = c.values;
    std::sort(sorted.begin(), sorted.end());
    const std::array<int, 3> places = placesFor(n)[0];
    for (CpuLevel level : levels) {
      setLaneLevel(level);
      PersonRisk risk;
      bandPercentiles(c.values.data(), n, 2, risk);
      EXPECT_EQ(bits(risk.endBalanceP10[2]), bits(sorted[static_cast<std::size_t>(places[0])]))
          << c.name << " " << cpuLevelName(level);
      EXPECT_EQ(bits(risk.endBalanceP50[2]), bits(sorted[static_cast<std::size_t>(places[1])]))
          << c.name << " " << cpuLevelName(level);
      EXPECT_EQ(bits(risk.endBalanceP90[2]), bits(sorted[static_cast<std::size_t>(places[2])]))
          << c.name << " " << cpuLevelName(level);
    }
    setLaneLevel(levels.back());
  }
}

// The amounts' two quantiles are a sort's values at their places, bit for
// bit on every level, with a sample of doubles of every kind above (the
// singles widened, and a spread only doubles hold); with a value that is not
// a number each is the share's own quantile, as before.
TEST(QuantilesAtLeast, AreASortsValuesOnEveryLevel) {
  std::vector<std::vector<double>> samples;
  for (const Column& c : columns()) samples.emplace_back(c.values.begin(), c.values.end());
  std::mt19937_64 engine(8);
  samples.emplace_back(30000);
  for (double& v : samples.back()) v = std::ldexp(double(engine() % 1000) - 500, int(engine() % 1800) - 900);
  const std::pair<double, double> shares[] = {{0.9, 0.75}, {0.75, 0.75}, {1, 0}, {0.5, 0.1}};
  const std::vector<CpuLevel> levels = cpuLevels();
  for (CpuLevel level : levels) {
    setLaneLevel(level);
    for (std::size_t s = 0; s < samples.size(); ++s) {
      const std::vector<double>& sample = samples[s];
      std::vector<double> sorted = sample;
      std::sort(sorted.begin(), sorted.end());
      const bool odd = std::any_of(sample.begin(), sample.end(), [](double v) { return std::isnan(v); });
      for (auto [higher, lower] : shares) {
        const std::array<double, 2> both = quantilesAtLeast(sample, higher, lower);
        if (odd) {
          EXPECT_EQ(bits(both[0]), bits(quantileAtLeast(sample, higher))) << s << " " << higher;
          EXPECT_EQ(bits(both[1]), bits(quantileAtLeast(sample, lower))) << s << " " << lower;
          continue;
        }
        const std::size_t high = placeAtLeast(higher, sample.size());
        const std::size_t low = std::min(placeAtLeast(lower, sample.size()), high);
        // A zero's sign is left open where zeros of both signs stand.
        if (sorted[high] != 0) {
          EXPECT_EQ(bits(both[0]), bits(sorted[high])) << s << " " << higher;
        }
        if (sorted[low] != 0) {
          EXPECT_EQ(bits(both[1]), bits(sorted[low])) << s << " " << lower;
        }
        EXPECT_EQ(both[0], sorted[high]) << s << " " << higher << " " << cpuLevelName(level);
        EXPECT_EQ(both[1], sorted[low]) << s << " " << lower << " " << cpuLevelName(level);
      }
    }
  }
  setLaneLevel(levels.back());
}

}  // namespace
}  // namespace morva
