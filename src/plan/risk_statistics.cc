#include "plan/risk_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "plan/cpu_levels.h"
#include "plan/order_statistics.h"

namespace morva {

// The place (from 0) of the smallest of n sorted values that at least the
// share q of them do not exceed; n at least 1.
std::size_t placeAtLeast(double q, std::size_t n) {
  const double wanted = std::ceil(std::clamp(q, 0.0, 1.0) * double(n) - 1e-9);
  return static_cast<std::size_t>(std::clamp(wanted, 1.0, double(n))) - 1;
}

double quantileAtLeast(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  const std::size_t k = placeAtLeast(q, values.size());
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

namespace {

// The two shares as the first way of finding them did: on a copy, in place.
std::array<double, 2> quantilesAtLeastInPlace(std::vector<double> values, double higher, double lower) {
  // Not a number has no place in the order: each share on its own then.
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); }))
    return {quantileAtLeast(values, higher), quantileAtLeast(values, lower)};
  const std::size_t high = placeAtLeast(higher, values.size());
  const std::size_t low = std::min(placeAtLeast(lower, values.size()), high);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(low), values.end());
  // The values after the lower one's place are the greater ones: the higher
  // one's is among them, the fewer the higher the share.
  if (high > low)
    std::nth_element(values.begin() + static_cast<std::ptrdiff_t>(low) + 1,
                     values.begin() + static_cast<std::ptrdiff_t>(high), values.end());
  return {values[high], values[low]};
}

// Scratch for the band, the amounts and the shortfalls, kept for the rows,
// persons and calls that follow: a set for each thread working at once,
// taken and given back around each use. A column of more paths than this
// has scratch of its own, so that little memory stays kept after the
// figures are done. (Not thread_local: a thread's first use would register
// a destructor for its exit, which the C library can not do without memory
// and then ends the program.)
constexpr int kPathsOfKeptScratch = 1 << 16;

struct Scratch {
  OrderScratch<3> band;
  SelectScratch<double, 2> amounts;
  OrderScratch<2> shortfalls;
  std::vector<float> shortfallValues;
  std::vector<int> shortPaths;
};

class KeptScratch {
 public:
  // A set free or made anew (std::bad_alloc when none can be made).
  Scratch* take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) {
      // Room first, so that giving it back can not fail.
      made_.reserve(made_.size() + 1);
      free_.reserve(made_.size() + 1);
      made_.push_back(std::make_unique<Scratch>());
      return made_.back().get();
    }
    Scratch* scratch = free_.back();
    free_.pop_back();
    return scratch;
  }
  void give(Scratch* scratch) noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(scratch);
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Scratch>> made_;
  std::vector<Scratch*> free_;
};
KeptScratch keptScratch;

// A kept set for one use, given back however the use ends.
class TakenScratch {
 public:
  TakenScratch() : scratch_(keptScratch.take()) {}
  ~TakenScratch() { keptScratch.give(scratch_); }
  TakenScratch(const TakenScratch&) = delete;
  TakenScratch& operator=(const TakenScratch&) = delete;
  Scratch& operator*() const { return *scratch_; }

 private:
  Scratch* scratch_;
};

// The values at the two places, or `settled` false where only the copy
// ordered in place says which (a value not a number, zeros of both signs).
[[gnu::always_inline]] inline void amountsAtBody(const double* values, int n, const std::array<int, 2>& places,
                                                 std::array<double, 2>& at, bool& settled) {
  SelectScratch<double, 2> own;
  const std::optional<TakenScratch> kept =
      n <= kPathsOfKeptScratch ? std::optional<TakenScratch>(std::in_place) : std::nullopt;
  settled = true;
  at = selectOrOtherwise<double, 2>(values, n, places, kept ? (**kept).amounts : own, [&] {
    settled = false;
    return std::array<double, 2>{};
  });
}

MORVA_AT_EVERY_LEVEL(amountsAt,
                     (const double* values, int n, const std::array<int, 2>& places, std::array<double, 2>& at,
                      bool& settled),
                     (values, n, places, at, settled))

}  // namespace

std::array<double, 2> quantilesAtLeast(const std::vector<double>& values, double higher, double lower) {
  if (values.empty()) return {0, 0};
  if (values.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return quantilesAtLeastInPlace(values, higher, lower);
  const std::size_t high = placeAtLeast(higher, values.size());
  const std::size_t low = std::min(placeAtLeast(lower, values.size()), high);
  std::array<double, 2> at;
  bool settled = false;
  amountsAt(values.data(), static_cast<int>(values.size()), {static_cast<int>(high), static_cast<int>(low)}, at,
            settled);
  return settled ? at : quantilesAtLeastInPlace(values, higher, lower);
}

namespace {

[[gnu::always_inline]] inline void bandPercentilesBody(const float* column, int paths, int t, PersonRisk& risk) {
  const auto rank = [&](double q) { return static_cast<int>(placeAtLeast(q, static_cast<std::size_t>(paths))); };
  OrderScratch<3> own;
  const std::optional<TakenScratch> kept =
      paths <= kPathsOfKeptScratch ? std::optional<TakenScratch>(std::in_place) : std::nullopt;
  const std::array<float, 3> at =
      orderStatistics<3>(column, paths, {rank(0.1), rank(0.5), rank(0.9)}, kept ? (**kept).band : own);
  risk.endBalanceP10[t] = at[0];
  risk.endBalanceP50[t] = at[1];
  risk.endBalanceP90[t] = at[2];
}

}  // namespace

MORVA_AT_EVERY_LEVEL(bandPercentiles, (const float* column, int paths, int t, PersonRisk& risk),
                     (column, paths, t, risk))

namespace {

[[gnu::always_inline]] inline void shortfallsOfBody(const float* lowest, const std::int8_t* firstShort, int paths,
                                                    PersonRisk& risk) {
  std::vector<float> ownShortfalls;
  std::vector<int> ownPaths;
  OrderScratch<2> ownScratch;
  const std::optional<TakenScratch> kept =
      paths <= kPathsOfKeptScratch ? std::optional<TakenScratch>(std::in_place) : std::nullopt;
  std::vector<float>& shortfalls = kept ? (**kept).shortfallValues : ownShortfalls;
  std::vector<int>& shortPaths = kept ? (**kept).shortPaths : ownPaths;
  shortfalls.resize(static_cast<std::size_t>(paths));
  shortPaths.resize(static_cast<std::size_t>(paths));
  // Every path's shortfall (and the path) written at the end of those kept
  // so far, and kept where the path falls short, so that the order of the
  // short and the paid paths takes no turns to guess.
  float* const written = shortfalls.data();
  int* const writtenPath = shortPaths.data();
  int n = 0;
  for (int i = 0; i < paths; ++i) {
    written[n] = -lowest[i];
    writtenPath[n] = i;
    n += firstShort[i] >= 0;
  }
  // The three worst, the worst first (the earlier path first on a tie): only
  // a path worse than the third worst so far, or one of the first three,
  // has a place among them.
  std::array<PersonRisk::ShortPath, 3> worst{};
  std::size_t worse = 0;
  for (int j = 0; j < n; ++j) {
    const float shortfall = written[j];
    if (worse == worst.size() && !(worst[worse - 1].shortfall < shortfall)) continue;
    std::size_t at = worse;
    while (at > 0 && worst[at - 1].shortfall < shortfall) --at;
    for (std::size_t k = std::min(worse, worst.size() - 1); k > at; --k) worst[k] = worst[k - 1];
    const int path = writtenPath[j];
    worst[at] = {path, shortfall, firstShort[path]};
    worse = std::min(worse + 1, worst.size());
  }
  risk.shortPaths = n;
  risk.worstPaths.assign(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(worse));
  if (n == 0) return;
  const auto rank = [&](double q) { return static_cast<int>(placeAtLeast(q, static_cast<std::size_t>(n))); };
  const std::array<float, 2> at =
      orderStatistics<2>(written, n, {rank(0.5), rank(0.9)}, kept ? (**kept).shortfalls : ownScratch);
  risk.shortfallP50 = at[0];
  risk.shortfallP90 = at[1];
  for (int j = 0; j < n; ++j)
    if (written[j] == at[0]) {
      risk.firstShortRow = firstShort[writtenPath[j]];
      break;
    }
}

}  // namespace

MORVA_AT_EVERY_LEVEL(shortfallsOf, (const float* lowest, const std::int8_t* firstShort, int paths, PersonRisk& risk),
                     (lowest, firstShort, paths, risk))

double PersonRisk::lumpSumFor(double q) const { return std::max(0.0, quantileAtLeast(lumpSumNeeded, q)); }
double PersonRisk::monthlyFor(double q) const { return std::max(0.0, quantileAtLeast(monthlyNeeded, q)); }

double PersonRisk::chanceWithLumpSum(double amount) const {
  if (lumpSumNeeded.empty()) return 0;
  const auto paid =
      std::count_if(lumpSumNeeded.begin(), lumpSumNeeded.end(), [&](double need) { return need <= amount; });
  return double(paid) / double(lumpSumNeeded.size());
}

double PersonRisk::chanceWithMonthly(double amount) const {
  if (monthlyNeeded.empty()) return 0;
  const auto paid =
      std::count_if(monthlyNeeded.begin(), monthlyNeeded.end(), [&](double need) { return need <= amount; });
  return double(paid) / double(monthlyNeeded.size());
}

bool PersonRisk::paysWith(std::size_t k, double lump, double monthly) const {
  for (std::uint32_t j = whatIfStart[k]; j < whatIfStart[k + 1]; ++j) {
    const WhatIfLine& line = whatIfLines[j];
    if (!(lump / line.lump + monthly / line.monthly >= 1)) return false;
  }
  return true;
}

double PersonRisk::chanceWith(double lump, double monthly) const {
  return familyChanceWith({*this}, {lump}, {monthly});
}

double familyChanceWith(const std::vector<PersonRisk>& persons, const std::vector<double>& lump,
                        const std::vector<double>& monthly) {
  std::size_t paths = 0;
  for (const PersonRisk& p : persons)
    if (p.computed && !p.whatIfStart.empty()) paths = p.whatIfStart.size() - 1;
  if (paths == 0) return 0;
  std::size_t paid = 0;
  for (std::size_t k = 0; k < paths; ++k) {
    bool all = true;
    for (std::size_t p = 0; p < persons.size() && all; ++p)
      if (persons[p].computed && !persons[p].whatIfStart.empty())
        all = persons[p].paysWith(k, p < lump.size() ? lump[p] : 0, p < monthly.size() ? monthly[p] : 0);
    paid += all ? 1 : 0;
  }
  return double(paid) / double(paths);
}

double familyChance(const std::vector<PersonRisk>& persons, const std::vector<double>& extra) {
  std::size_t paths = 0;
  for (const PersonRisk& p : persons)
    if (p.computed) paths = p.lumpSumNeeded.size();
  if (paths == 0) return 0;
  std::size_t paid = 0;
  for (std::size_t i = 0; i < paths; ++i) {
    bool all = true;
    for (std::size_t p = 0; p < persons.size() && all; ++p)
      if (persons[p].computed) all = persons[p].lumpSumNeeded[i] <= (p < extra.size() ? extra[p] : 0);
    paid += all ? 1 : 0;
  }
  return double(paid) / double(paths);
}

}  // namespace morva
