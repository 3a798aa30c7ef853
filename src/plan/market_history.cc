/*
 * Works out the moments of the compiled-in yearly percents. historyOf() checks that the years run
 * on, then takes means, covariance, deviations, correlations and the Cholesky factor in that
 * order, each step reading earlier ones. marketHistory() keeps that one result, and the two
 * functions at the end work on whichever history they are given.
 */
#include "plan/market_history.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace morva {

// Any number but the first three falls to the CPI, so a series out of range goes unnoticed.
float seriesOf(const MarketYear& year, int series) {
  switch (series) {
    case kStocks: return year.stocks;
    case kBonds: return year.bonds;
    case kBills: return year.bills;
    default: return year.cpi;
  }
}

namespace {

// 43.81 gives ln(1.4381), about 0.3633; a loss of 100 % gives minus infinity, which would spoil
// the mean.
double logGrowth(float percent) { return std::log1p(percent / 100.0); }

// L with L L' = a for a symmetric positive definite a (Cholesky-Banachiewicz).
SeriesMatrix choleskyOf(const SeriesMatrix& a) {
  SeriesMatrix l{};
  // Row by row, as each entry needs the rows above and the columns to its left.
  for (int i = 0; i < kMarketSeries; ++i) {
    for (int j = 0; j <= i; ++j) {
      double sum = a[i][j];
      for (int k = 0; k < j; ++k) sum -= l[i][k] * l[j][k];
      l[i][j] = i == j ? std::sqrt(sum) : sum / l[j][j];
    }
  }
  return l;
}

MarketHistory historyOf() {
  MarketHistory h;
  h.years = {history_data::kYears, static_cast<std::size_t>(history_data::kYearCount)};
  h.source = history_data::kSource;
  h.fileText = history_data::kFileText;
  h.fileSize = history_data::kFileSize;
  // Two years at least: front() and back() need one, and the n - 1 below would be 0 with one
  // alone.
  bool consecutive = h.years.size() >= 2;
  for (std::size_t i = 1; i < h.years.size(); ++i)
    consecutive = consecutive && h.years[i].year == h.years[i - 1].year + 1;
  if (!consecutive) {
    std::cerr << "the market's history compiled in is not one year after another" << std::endl;
    std::abort();
  }
  h.firstYear = h.years.front().year;
  h.lastYear = h.years.back().year;

  const double n = double(h.years.size());
  for (int s = 0; s < kMarketSeries; ++s) {
    double sum = 0;
    for (const MarketYear& y : h.years) sum += logGrowth(seriesOf(y, s));
    h.logMean[s] = sum / n;
  }
  SeriesMatrix covariance{};
  for (int a = 0; a < kMarketSeries; ++a)
    for (int b = 0; b < kMarketSeries; ++b) {
      double sum = 0;
      for (const MarketYear& y : h.years)
        sum += (logGrowth(seriesOf(y, a)) - h.logMean[a]) * (logGrowth(seriesOf(y, b)) - h.logMean[b]);
      covariance[a][b] = sum / (n - 1);
    }
  for (int s = 0; s < kMarketSeries; ++s) h.logDeviation[s] = std::sqrt(covariance[s][s]);
  for (int a = 0; a < kMarketSeries; ++a)
    for (int b = 0; b < kMarketSeries; ++b)
      h.correlation[a][b] = a == b ? 1.0 : covariance[a][b] / (h.logDeviation[a] * h.logDeviation[b]);
  h.cholesky = choleskyOf(h.correlation);
  h.cbar = 100.0 * std::expm1(h.logMean[kCpi]);
  return h;
}

}  // namespace

const MarketHistory& marketHistory() {
  static const MarketHistory history = historyOf();
  return history;
}

double geometricMeanPercent(const MarketHistory& history, int series) {
  return 100.0 * std::expm1(history.logMean[series]);
}

double deviationPercent(const MarketHistory& history, int series) {
  // Taken on the percents themselves, not their logs, so it is not logDeviation times 100.
  double sum = 0;
  for (const MarketYear& y : history.years) sum += seriesOf(y, series);
  const double n = double(history.years.size());
  const double mean = sum / n;
  double squares = 0;
  for (const MarketYear& y : history.years) squares += (seriesOf(y, series) - mean) * (seriesOf(y, series) - mean);
  return std::sqrt(squares / (n - 1));
}

}  // namespace morva
