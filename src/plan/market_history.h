// The market as history had it: each year's total return of US stocks,
// 10-year Treasury bonds and 3-month Treasury bills and the change of the
// consumer price index, in percent, from data/us-annual-returns-1928-2024.csv
// compiled into the program (cmake/market_table.cmake makes the table of it
// at build time; nothing is read at run time).
//
// marketHistory() works out the table's moments once, the first time it is
// called (safely from any thread): for the log growth ln(1 + r/100) of each
// series, its mean, its standard deviation (of the sample, n - 1) and the
// correlations, with the correlation matrix's Cholesky factor, which the
// lognormal market draws with; and c-bar, the geometric mean CPI.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace morva {

// One year of the table, each figure in percent (43.81: a 43.81 % return).
struct MarketYear {
  int year;
  float stocks, bonds, bills, cpi;
};

// The four series of a market, in this order wherever a market's figures
// come four at a time.
enum MarketSeries : int { kStocks = 0, kBonds = 1, kBills = 2, kCpi = 3 };
inline constexpr int kMarketSeries = 4;

// A year's figure of one series.
float seriesOf(const MarketYear& year, int series);

using SeriesMatrix = std::array<std::array<double, kMarketSeries>, kMarketSeries>;

struct MarketHistory {
  std::span<const MarketYear> years;  // consecutive, from firstYear to lastYear
  int firstYear = 0, lastYear = 0;
  const char* source = "";  // who published the table, and where
  // The file as compiled in, byte for byte.
  const char* fileText = "";
  std::size_t fileSize = 0;

  // Of ln(1 + r/100) for each series: mean, standard deviation (n - 1),
  // correlations, and the lower triangular L with L L' = correlation.
  std::array<double, kMarketSeries> logMean{}, logDeviation{};
  SeriesMatrix correlation{}, cholesky{};
  // The geometric mean of the CPI in percent: 100 (exp(logMean[kCpi]) - 1).
  double cbar = 0;
};

// The table and its moments; the program ends with a message on standard
// error if the table compiled in is not one year after another (it can not
// be, unless the data file was edited badly).
const MarketHistory& marketHistory();

// The table's geometric mean of a series in percent, 100 (exp(mean of
// ln(1 + r/100)) - 1), and the standard deviation (n - 1) of its yearly
// percents.
double geometricMeanPercent(const MarketHistory& history, int series);
double deviationPercent(const MarketHistory& history, int series);

// What cmake/market_table.cmake compiles in.
namespace history_data {
extern const MarketYear kYears[];
extern const int kYearCount;
extern const char kSource[];
extern const char kFileText[];
extern const std::size_t kFileSize;
}  // namespace history_data

}  // namespace morva
