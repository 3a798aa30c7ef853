#include "plan/market_source.h"

#include <algorithm>
#include <cmath>

#include "plan/philox.h"
#include "plan/worker_pool.h"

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
        for (int i = first; i < end; ++i)
          for (int t = 0; t < rows_; ++t) {
            const std::array<float, kMarketSeries> row = lognormalRow(spec.seed, i, t);
            for (int s = 0; s < kMarketSeries; ++s) series_[s][place(i, t)] = row[s];
          }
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
