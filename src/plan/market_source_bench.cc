// The market's parts on their own, at the report's 10,000 paths of 31
// rows: making the paths of each market kind (on the machine's threads and
// on one), and the rates and cost factors of a family of ten on them.
#include <benchmark/benchmark.h>

#include <vector>

#include "plan/market_history.h"
#include "plan/market_source.h"
#include "plan/portfolio.h"

namespace morva {
namespace {

void BM_MarketPaths(benchmark::State& state) {
  const MarketSpec spec{.kind = static_cast<MarketKind>(state.range(0)),
                        .paths = 10000,
                        .seed = 1989,
                        .threads = static_cast<int>(state.range(1))};
  for (auto _ : state) {
    const MarketPaths market(spec);
    benchmark::DoNotOptimize(market.series(kStocks, 0));
  }
  state.SetLabel(std::string(marketName(spec.kind)) + (spec.threads == 1 ? ", one thread" : ", all threads"));
}
BENCHMARK(BM_MarketPaths)
    ->ArgsProduct({{int(MarketKind::Lognormal), int(MarketKind::History), int(MarketKind::Bootstrap)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Ten persons' rates on every path and row, and three colleges' cost
// factors each, as the path runs would read them.
void BM_FamilyRatesAndCosts(benchmark::State& state) {
  const MarketPaths market({.kind = MarketKind::Lognormal, .paths = 10000, .seed = 1989});
  const double cbar = marketHistory().cbar;
  std::vector<PersonPortfolio> family;
  for (int n = 0; n < 10; ++n) family.push_back(personPortfolio(PortfolioKind::AgeBased, 3 + 2 * n, 31, kDefaultFee));
  std::vector<float> rates(static_cast<std::size_t>(market.paths()) * 31), costs(rates.size());
  for (auto _ : state) {
    for (const PersonPortfolio& p : family) {
      portfolioRates(p, market, 0, market.paths(), rates.data());
      benchmark::DoNotOptimize(rates.data());
      for (int c = 0; c < 3; ++c) {
        costFactorsOnPaths(market, 0, market.paths(), 31, 5.0f + static_cast<float>(c), cbar, costs.data());
        benchmark::DoNotOptimize(costs.data());
      }
    }
  }
}
BENCHMARK(BM_FamilyRatesAndCosts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morva
