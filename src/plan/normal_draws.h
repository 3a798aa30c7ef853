// The market's normal draws on the vector units, every single the same as
// the scalar code's: the plan portfolio's Box-Muller shocks and the
// lognormal market's rows (Marsaglia's polar method, the Cholesky factor,
// e^x - 1).
//
// Each function does on many draws at once the very steps the scalar code
// does (the same exactly rounded square roots, products, quotients and
// sums), with wide_math.h's log, sine, cosine and e^x - 1 in place of the C
// library's, and carries beside each double a bound of how far it can lie
// from the scalar code's. A single whose double is nearer than that to a
// point where the rounding to singles changes is left to the scalar code:
// its index is listed as unsettled, and the caller makes it there (about
// one in a hundred thousand). Built for every processor level
// (cpu_levels.h); every level gives the same singles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "plan/market_history.h"

namespace morva {

// Box-Muller for `pairs` pairs of uniform draws u1 in (0, 1] and u2 in
// [0, 1): out[2i] and out[2i + 1] are the singles of r cos a and r sin a,
// r = sqrt(-2 ln u1[i]) and a = 2 pi u2[i], where i is settled. The pairs
// left to the scalar code are listed in `unsettled` (room for `pairs`),
// their number in `unsettledCount`.
void boxMullerShocks(const double* u1, const double* u2, std::size_t pairs, float* out, std::uint32_t* unsettled,
                     std::size_t& unsettledCount);

// The two accepted points (u, v) of the polar method of each row, and
// their u^2 + v^2 (each below 1, above 0), in `rows` rows.
struct PolarPoints {
  std::array<const double*, 2> u, v, square;
};

// The lognormal market's parameters, as marketHistory() has them.
struct LognormalShape {
  std::array<double, kMarketSeries> logMean, logDeviation;
  SeriesMatrix cholesky;
};

// The figures 100 (e^g - 1) of every series s of each row, g = logMean[s]
// + logDeviation[s] (sum over k <= s of cholesky[s][k] n[k]), n the four
// normal draws u s, v s (s = sqrt(-2 ln square / square)) of the row's two
// points in turn: figures[s][row] where the row is settled, else the row
// listed in `unsettled` (room for `rows`).
void lognormalFigures(const PolarPoints& points, std::size_t rows, const LognormalShape& shape,
                      const std::array<float*, kMarketSeries>& figures, std::uint32_t* unsettled,
                      std::size_t& unsettledCount);

}  // namespace morva
