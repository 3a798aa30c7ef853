// The market: for every path i and row t, that year's return of stocks,
// bonds and bills and the year's change of the CPI, the same for every
// person of the family (one market). The one place the market's parameters
// are read (the table's moments, marketHistory()).
//
// Every figure is in percent, as the table gives them (12.5: a 12.5 %
// return), held as a float; its log growth is ln(1 + r/100).
//
// The kinds:
// - lognormal: the four log growths of a row jointly normal, with the
//   table's means, standard deviations and correlations. Row t of path i is
//   drawn from (seed, i, t) alone (Philox4x64-10, keyed by the seed; pairs
//   of uniform draws made normal by Marsaglia's polar method, correlated by
//   the Cholesky factor), so the figures are the same on any number of
//   threads, and a seed's stream is unrelated to another's.
// - history: path i replays the table from its year firstYear + i, row t
//   taking year firstYear + i + t, no wrap-around: for R rows there are
//   (table's years) - R + 1 paths. Neither the seed nor a number of paths
//   enters.
// - bootstrap: path i is made of blocks of kBootstrapBlock consecutive
//   table years (the four series together); block b (rows 5b to 5b + 4)
//   starts at a year drawn from (seed, i, b) alone, each year as likely, and
//   runs on past the table's last year into its first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "plan/market_history.h"
#include "plan/planning.h"

namespace morva {

enum class MarketKind { Lognormal, History, Bootstrap };
// Every kind, in the order above.
inline constexpr MarketKind kAllMarketKinds[] = {MarketKind::Lognormal, MarketKind::History, MarketKind::Bootstrap};

// "lognormal", "history", "bootstrap" and back; nothing for another name.
const char* marketName(MarketKind kind);
std::optional<MarketKind> marketKindOf(std::string_view name);

inline constexpr int kBootstrapBlock = 5;

// The number of history paths of `rows` rows (0 where the table is shorter).
int historyPathCount(int rows);

// One lognormal row: the four figures of row t of path i for a seed, in the
// order of MarketSeries.
std::array<float, kMarketSeries> lognormalRow(std::uint64_t seed, int path, int row);
// The table index (0 for its first year) at which block b of bootstrap path
// i starts.
int bootstrapBlockStart(std::uint64_t seed, int path, int block);

// What to make: the defaults are MarketModel's (10,000 paths, seed 1989).
struct MarketSpec {
  MarketKind kind = MarketKind::Lognormal;
  int paths = 10000;          // lognormal and bootstrap: 1 or more
  std::uint64_t seed = 1989;  // lognormal and bootstrap
  int rows = kMaxYearRows;    // 1 to kMaxYearRows
  int threads = 0;            // 0: the CPUs the process may use, up to 16
};

// Every path's rows, made at once on several threads (fewer where the
// system refuses one). Laid out per series, [path][row] with rows()
// figures a path, so that a consumer reads a path's rows of a series in
// one run. Throws std::bad_alloc when the paths do not fit in memory; an
// exception on a worker reaches the caller.
class MarketPaths {
 public:
  explicit MarketPaths(const MarketSpec& spec);

  MarketKind kind() const { return kind_; }
  int paths() const { return paths_; }
  int rows() const { return rows_; }

  // Series s of path i, rows 0 to rows() - 1.
  const float* series(int s, int path) const {
    return series_[s].data() + static_cast<std::size_t>(path) * static_cast<std::size_t>(rows_);
  }
  float at(int s, int path, int row) const { return series(s, path)[row]; }

  // History and bootstrap: the table's year that row t of path i replays (0
  // on lognormal).
  int year(int path, int row) const;
  // History: the year path i starts in, firstYear + i.
  int startYear(int path) const { return year(path, 0); }

 private:
  MarketKind kind_;
  int paths_ = 0, rows_ = 0;
  std::array<std::vector<float>, kMarketSeries> series_;
  std::vector<std::uint16_t> blockStarts_;  // bootstrap: per path, per block
  int blocks_ = 0;
};

}  // namespace morva
