/*
 * Holds the compiled-in market history to pinned figures, from the raw to the derived: the file's
 * bytes, the table against the text, the moments in percent, then the log moments, correlations
 * and Cholesky factor. The tests read the one object marketHistory() returns and change nothing in
 * it, so their order does not matter. A new data file means new pinned figures here.
 */
#include "plan/market_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace morva {
namespace {

// The cast matters where char is signed: a byte over 0x7F would otherwise be widened with its sign
// and flip the hash's upper bits.
std::uint64_t fnv1a64(const char* bytes, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ULL;
  return hash;
}

// With 2 digits, 9.9384 becomes 994 / 100, the same double as the literal 9.94, so the tests can
// compare with EXPECT_EQ.
double rounded(double value, int digits) { return std::round(value * std::pow(10, digits)) / std::pow(10, digits); }

// The file compiled in is the one shipped, byte for byte.
TEST(MarketHistory, TheFileCompiledInIsTheOneShipped) {
  const MarketHistory& h = marketHistory();
  EXPECT_EQ(h.fileSize, 3044u);
  // Equal only if the text ends in a zero byte and holds none before it.
  EXPECT_EQ(std::strlen(h.fileText), h.fileSize);
  EXPECT_EQ(fnv1a64(h.fileText, h.fileSize), 0x9dfef287fa4ec771ULL);
  EXPECT_EQ(h.firstYear, 1928);
  EXPECT_EQ(h.lastYear, 2024);
  EXPECT_EQ(h.years.size(), 97u);
  EXPECT_EQ(std::string(h.source),
            "A. Damodaran, \"Historical Returns on Stocks, Bonds and Bills: 1928-2024\", NYU Stern School of Business "
            "(pages.stern.nyu.edu/~adamodar, data file histretSP), as of January 2025.");
}

// The table the build made is the file's rows, read here on their own.
TEST(MarketHistory, TheTableIsTheFilesRows) {
  const MarketHistory& h = marketHistory();
  std::istringstream text(std::string(h.fileText, h.fileSize));
  std::string line;
  std::size_t row = 0;
  bool heading = false;
  while (std::getline(text, line)) {
    // Notes and blank lines do not advance row, which counts data rows alone.
    if (line.empty() || line[0] == '#') continue;
    if (!heading) {
      EXPECT_EQ(line, "year,stocks,bonds,bills,cpi");
      heading = true;
      continue;
    }
    // Stops the test before a file with more rows than the table would index past its end.
    ASSERT_LT(row, h.years.size());
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 5u) << line;
    const MarketYear& y = h.years[row];
    EXPECT_EQ(y.year, std::atoi(fields[0].c_str())) << line;
    // Field 0 is the year, so series s stands in field 1 + s; the heading checked above fixes that
    // order.
    for (int s = 0; s < kMarketSeries; ++s)
      EXPECT_EQ(seriesOf(y, s), std::strtof(fields[1 + s].c_str(), nullptr)) << line << " series " << s;
    ++row;
  }
  // Catches the other mismatch, a table with more rows than the file.
  EXPECT_EQ(row, h.years.size());
  EXPECT_EQ(h.years[0].stocks, 43.81f);
  EXPECT_EQ(h.years[96].year, 2024);
  EXPECT_EQ(h.years[96].cpi, 2.89f);
}

// The moments as the table's publisher states them, to the stated digits.
TEST(MarketHistory, TheStatedMoments) {
  const MarketHistory& h = marketHistory();
  EXPECT_EQ(rounded(geometricMeanPercent(h, kStocks), 2), 9.94);
  EXPECT_EQ(rounded(deviationPercent(h, kStocks), 2), 19.50);
  EXPECT_EQ(rounded(geometricMeanPercent(h, kCpi), 2), 3.04);
  EXPECT_EQ(rounded(h.cbar, 2), 3.04);
}

// The log growth's moments and correlations, as worked out from the file
// with a plain script of their own.
TEST(MarketHistory, TheLogMomentsAndCorrelations) {
  const MarketHistory& h = marketHistory();
  const double mean[] = {0.09477, 0.044057, 0.032628, 0.029937};
  const double deviation[] = {0.189595, 0.074493, 0.028652, 0.037916};
  const double correlation[4][4] = {{1.0, 0.0212, -0.0131, 0.0626},
                                    {0.0212, 1.0, 0.2701, -0.1076},
                                    {-0.0131, 0.2701, 1.0, 0.3649},
                                    {0.0626, -0.1076, 0.3649, 1.0}};
  // The tolerances follow the digits written above: 1e-6 for six decimals, 5e-5 for half a unit of
  // the fourth.
  for (int a = 0; a < kMarketSeries; ++a) {
    EXPECT_NEAR(h.logMean[a], mean[a], 1e-6) << a;
    EXPECT_NEAR(h.logDeviation[a], deviation[a], 1e-6) << a;
    for (int b = 0; b < kMarketSeries; ++b) {
      EXPECT_NEAR(h.correlation[a][b], correlation[a][b], 5e-5) << a << "," << b;
      // L L' gives the correlations back; L is lower triangular.
      double product = 0;
      for (int k = 0; k < kMarketSeries; ++k) product += h.cholesky[a][k] * h.cholesky[b][k];
      EXPECT_NEAR(product, h.correlation[a][b], 1e-12) << a << "," << b;
      if (b > a) {
        // Exactly 0, not nearly: choleskyOf() starts from a zeroed matrix and writes only where
        // the column is at most the row.
        EXPECT_EQ(h.cholesky[a][b], 0.0);
      }
    }
  }
  EXPECT_NEAR(h.cbar, 3.0389281, 1e-6);
}

}  // namespace
}  // namespace morva
