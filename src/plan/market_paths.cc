#include "plan/market_paths.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>
#include <type_traits>

#include "plan/lanes.h"
#include "plan/normal_draws.h"
#include "plan/path_runs.h"
#include "plan/twister.h"
#include "plan/worker_pool.h"

namespace morva {

namespace {

// A uniform draw in (0, 1] and one in [0, 1), of 53 bits each.
double openBelow(std::uint64_t bits) { return (double(bits >> 11) + 1.0) * 0x1.0p-53; }
double closedBelow(std::uint64_t bits) { return double(bits >> 11) * 0x1.0p-53; }

// The shocks are made in runs of this many pairs, each run from its own copy
// of the engine at the run's first draw.
constexpr std::size_t kPairsARun = std::size_t{1} << 12;

}  // namespace

MarketShocks::MarketShocks(const MarketModel& model, int rows) : model_(model) {
  if (model.portfolio != PortfolioKind::Plan) {
    MarketSpec spec;
    spec.kind = model.market;
    spec.paths = model.paths;
    spec.seed = model.seed;
    spec.rows = std::clamp(rows, 1, kMaxYearRows);
    spec.threads = model.threads;
    years_.emplace(spec);
    return;
  }
  const std::size_t count = static_cast<std::size_t>(std::max(model.paths, 0)) * kMaxYearRows;
  shocks_.resize(count);
  // Only rows below `made` are read; the engine still draws every pair of
  // every row, so that those rows keep their place in its sequence, but a
  // pair whose two shocks both lie at or past `made` is not made normal,
  // and those rows keep 0.
  const std::size_t made = static_cast<std::size_t>(std::clamp(rows, 1, kMaxYearRows));
  // The engine's draws in order, two a pair. Each run of pairs takes the
  // next run in turn with a copy of the engine at its first draw, and moves
  // the engine past it (a quick skip), then makes its pairs normal while
  // the next run is taken.
  const std::size_t pairs = (count + 1) / 2;
  const std::size_t runs = (pairs + kPairsARun - 1) / kPairsARun;
  Twister64 shared(model.seed);
  std::size_t nextRun = 0;
  std::mutex taking;
  inParallel(static_cast<int>(runs), model.threads, [&](int) {
    std::unique_lock<std::mutex> turn(taking);
    const std::size_t first = nextRun++ * kPairsARun;
    Twister64 engine = shared;
    shared.skip(2 * kPairsARun);
    turn.unlock();
    // The pairs of the run that hold a row below `made`, in order (`made`
    // rows of all: every one), and their draws; the others' draws skipped.
    const std::size_t runPairs = std::min(pairs, first + kPairsARun) - first;
    std::vector<double> u1(runPairs), u2(runPairs);
    std::vector<std::uint32_t> kept(runPairs);
    std::size_t keptPairs = 0;
    std::size_t row = (2 * first) % kMaxYearRows;  // of the pair's first shock
    for (std::size_t pair = 0; pair < runPairs; ++pair) {
      const std::size_t nextRow = row + 1 == kMaxYearRows ? 0 : row + 1;
      if (row < made || nextRow < made) {
        u1[keptPairs] = openBelow(engine());
        u2[keptPairs] = closedBelow(engine());
        kept[keptPairs++] = static_cast<std::uint32_t>(pair);
      } else {
        engine.skip(2);
      }
      row = nextRow + 1 == kMaxYearRows ? 0 : nextRow + 1;
    }
    // Box-Muller: two uniform draws give two independent normal ones, made
    // on the vector units; the few pairs they leave unsettled are made here
    // with the C library's functions, which every pair's singles match.
    std::vector<float> normal(2 * keptPairs);
    std::vector<std::uint32_t> unsettled(keptPairs);
    std::size_t unsettledCount = 0;
    boxMullerShocks(u1.data(), u2.data(), keptPairs, normal.data(), unsettled.data(), unsettledCount);
    for (std::size_t n = 0; n < unsettledCount; ++n) {
      const std::size_t pair = unsettled[n];
      const double radius = std::sqrt(-2.0 * std::log(u1[pair]));
      const double angle = 2.0 * std::numbers::pi * u2[pair];
      normal[2 * pair] = static_cast<float>(radius * std::cos(angle));
      normal[2 * pair + 1] = static_cast<float>(radius * std::sin(angle));
    }
    if (made == kMaxYearRows) {
      std::copy_n(normal.begin(), std::min(2 * runPairs, count - 2 * first), shocks_.begin() + 2 * first);
      return;
    }
    for (std::size_t k = 0; k < keptPairs; ++k) {
      const std::size_t at = 2 * (first + kept[k]);
      if (at % kMaxYearRows < made) shocks_[at] = normal[2 * k];
      if (at + 1 < count && (at + 1) % kMaxYearRows < made) shocks_[at + 1] = normal[2 * k + 1];
    }
  });
}

int familyRows(const std::vector<PersonPlan>& persons) {
  int rows = 1;
  for (const PersonPlan& person : persons) {
    FundPlan plan;
    if (fundPlanOf(person, plan) == ComputeResult::Computed) rows = std::max(rows, plan.rowCount);
  }
  return rows;
}

std::vector<MarketModel> otherMarkets(const MarketModel& chosen) {
  MarketModel base = chosen;
  base.keepWhatIf = false;
  // A comparison: no more paths than the default's.
  base.paths = std::min(base.paths, kDefaultPaths);
  MarketModel plan = base, ageBased = base, history = base;
  plan.market = MarketKind::Lognormal;
  plan.portfolio = PortfolioKind::Plan;
  plan.volatility = kDefaultVolatility;
  ageBased.market = MarketKind::Lognormal;
  ageBased.portfolio = PortfolioKind::AgeBased;
  history.market = MarketKind::History;
  history.portfolio = PortfolioKind::AgeBased;
  return {plan, ageBased, history};
}

namespace {

// The band's end balances are kept for every person of a group at once, up
// to this many singles in all (a group is at least one person).
constexpr std::size_t kEndsAtOnce = std::size_t{1} << 25;

// The band's memory: the end balances of a group's persons with each path's
// lowest one after them (floats), and each path's first short row (bytes).
// Made once for the largest group of a call, each group taking it in turn;
// up to kBandKept floats of it is kept for the calls that follow (the
// report runs the family on several markets), one call's at a time.
struct BandMemory {
  std::unique_ptr<float[]> floats;
  std::unique_ptr<std::int8_t[]> bytes;
  std::size_t floatCount = 0, byteCount = 0;
};
constexpr std::size_t kBandKept = std::size_t{1} << 22;
std::mutex keptBandMutex;
BandMemory keptBand;

BandMemory bandMemory(std::size_t floats, std::size_t bytes) {
  BandMemory band;
  {
    const std::lock_guard<std::mutex> lock(keptBandMutex);
    std::swap(band, keptBand);
  }
  if (band.floatCount < floats) band.floats.reset(new float[floats]), band.floatCount = floats;
  if (band.byteCount < bytes) band.bytes.reset(new std::int8_t[bytes]), band.byteCount = bytes;
  return band;
}

void keepBandMemory(BandMemory band) {
  if (band.floatCount > kBandKept) return;
  const std::lock_guard<std::mutex> lock(keptBandMutex);
  if (band.floatCount > keptBand.floatCount) std::swap(band, keptBand);
}

}  // namespace

std::vector<PersonRisk> familyRisk(const std::vector<PersonPlan>& persons, const MarketShocks& shocks,
                                   const std::function<void(double done)>& progress) {
  std::vector<PersonRisk> risks(persons.size());
  std::vector<PersonJob> jobs(persons.size());
  const int paths = shocks.paths();
  const float volatility = shocks.model().volatility;
  int toRun = 0;
  for (std::size_t p = 0; p < persons.size(); ++p) {
    PersonRisk& risk = risks[p];
    PersonJob& job = jobs[p];
    risk.result = fundPlanOf(persons[p], job.plan);
    risk.computed = job.computed = risk.result == ComputeResult::Computed;
    if (!risk.computed) continue;
    PersonPlan computed = persons[p];
    YearTable table;
    computePerson(computed, table);
    job.risk = &risk;
    job.plan.firstRowMonths = shocks.model().firstRowMonths;
    // The fixed-rate figures of the rows as they run here; the screens'
    // where no amount pays them.
    const ExactAmounts exact = exactAmountsOf(job.plan);
    risk.lumpSumNow = exact.lumpSumNow;
    risk.monthlyFromNow = exact.monthlyFromNow;
    job.fixedLumpSum =
        std::isfinite(exact.lumpSumNow) ? exact.lumpSumNow : std::max(0.0, double(computed.lumpSumNeeded));
    job.fixedMonthly = std::isfinite(exact.monthlyFromNow) ? exact.monthlyFromNow
                                                           : std::max(0.0, double(computed.monthlyDepositNeeded));
    job.planRate = growthRateAt(job.plan.growthRate);
    job.firstRate = firstRowRate(job.planRate, job.plan.firstRowMonths);
    if (shocks.years()) {
      job.assets = true;
      job.portfolio =
          personPortfolio(shocks.model().portfolio, job.plan.firstCollegeRow, job.plan.rowCount, shocks.model().fee);
      for (int t = 0; t < job.plan.rowCount; ++t)
        job.costOverTyped[t] = double(job.plan.costs[t]) / std::pow(1.0 + job.plan.costInflation[t] / 100.0, double(t));
    }
    if (shocks.model().keepWhatIf && paths > 0) {
      job.whatIfStride = (paths + kWhatIfPaths - 1) / kWhatIfPaths;
      job.whatIf.resize(static_cast<std::size_t>((paths + job.whatIfStride - 1) / job.whatIfStride));
    }
    if (volatility != 0 && !job.assets) job.monthlyGrowth = personMonthlyGrowth(job.plan.growthRate, volatility);
    risk.rows = job.plan.rowCount;
    risk.lumpSumNeeded.resize(static_cast<std::size_t>(paths));
    risk.monthlyNeeded.resize(static_cast<std::size_t>(paths));
    ++toRun;
  }

  // Two slices a thread or more, of whole blocks, so that the threads end
  // close together.
  const int threads = shocks.model().threads;
  const int threadsToUse = threadsFor(threads);
  const int sliceSize = std::clamp((paths / (2 * threadsToUse) + lanes::kLanes - 1) / lanes::kLanes * lanes::kLanes,
                                   lanes::kLanes, kSlice);
  const int slices = (paths + sliceSize - 1) / sliceSize;
  const std::size_t perPerson = static_cast<std::size_t>(paths) * kMaxYearRows;
  const std::size_t groupSize = std::max<std::size_t>(1, kEndsAtOnce / std::max<std::size_t>(perPerson, 1));
  // The groups of persons, in turn, and the band's memory of the largest.
  std::vector<std::vector<PersonJob*>> groups;
  std::size_t bandFloats = 0, bandBytes = 0;
  for (std::size_t from = 0; from < jobs.size() && paths > 0;) {
    std::vector<PersonJob*> group;
    std::size_t floats = 0;
    for (; from < jobs.size() && group.size() < groupSize; ++from) {
      if (!jobs[from].computed) continue;
      group.push_back(&jobs[from]);
      floats += static_cast<std::size_t>(paths) * static_cast<std::size_t>(jobs[from].plan.rowCount + 1);
    }
    if (group.empty()) break;
    bandFloats = std::max(bandFloats, floats);
    bandBytes = std::max(bandBytes, group.size() * static_cast<std::size_t>(paths));
    groups.push_back(std::move(group));
  }
  BandMemory band = bandMemory(bandFloats, bandBytes);
  SliceWorkPool slicesWork;
  std::mutex told;
  int run = 0;
  for (std::vector<PersonJob*>& group : groups) {
    // The group's band, left unset here: each slice's thread writes its own
    // paths' part.
    float* floats = band.floats.get();
    std::int8_t* bytes = band.bytes.get();
    for (PersonJob* job : group) {
      job->ends = floats;
      floats += static_cast<std::size_t>(paths) * static_cast<std::size_t>(job->plan.rowCount);
      job->lowest = floats;
      floats += static_cast<std::size_t>(paths);
      job->firstShort = bytes;
      bytes += static_cast<std::size_t>(paths);
    }
    int slicesDone = 0;
    inParallel(slices, threads, [&](int slice) {
      runSlice(group, shocks, slice * sliceSize, std::min(paths, (slice + 1) * sliceSize), slicesWork);
      if (progress) {
        std::lock_guard<std::mutex> lock(told);
        ++slicesDone;
        progress((double(run) + double(group.size()) * slicesDone / slices) / toRun);
      }
    });
    // Each row's percentiles, person by person; then each person's figures.
    std::vector<std::pair<int, int>> tasks;
    for (std::size_t g = 0; g < group.size(); ++g)
      for (int t = -1; t < group[g]->plan.rowCount; ++t) tasks.emplace_back(static_cast<int>(g), t);
    inParallel(static_cast<int>(tasks.size()), threads, [&](int k) {
      auto [g, t] = tasks[static_cast<std::size_t>(k)];
      PersonJob& job = *group[static_cast<std::size_t>(g)];
      if (t >= 0) return bandPercentiles(job.ends + static_cast<std::size_t>(t) * paths, paths, t, *job.risk);
      PersonRisk& risk = *job.risk;
      if (volatility == 0 && !job.assets) fixedRateFigures(job);
      shortfallsOf(job.lowest, job.firstShort, paths, risk);
      keptWhatIf(job);
      risk.chanceAsPlanned = risk.chanceWithLumpSum(0);
      risk.chanceWithLumpSumNeeded = risk.chanceWithLumpSum(job.fixedLumpSum);
      risk.chanceWithMonthlyNeeded = risk.chanceWithMonthly(job.fixedMonthly);
      // As lumpSumFor and monthlyFor give them, two shares a pass.
      const std::array<double, 2> lumpSums = quantilesAtLeast(risk.lumpSumNeeded, 0.9, 0.75);
      const std::array<double, 2> monthly = quantilesAtLeast(risk.monthlyNeeded, 0.9, 0.75);
      risk.lumpSumFor90 = std::max(0.0, lumpSums[0]);
      risk.lumpSumFor75 = std::max(0.0, lumpSums[1]);
      risk.monthlyFor90 = std::max(0.0, monthly[0]);
      risk.monthlyFor75 = std::max(0.0, monthly[1]);
    });
    for (PersonJob* job : group) job->ends = job->lowest = nullptr, job->firstShort = nullptr;
    run += static_cast<int>(group.size());
  }
  keepBandMemory(std::move(band));

  return risks;
}

FamilyOnMarket familyOnMarket(const std::vector<PersonPlan>& persons, const MarketModel& model,
                              const std::function<void(double done)>& progress) {
  FamilyOnMarket family;
  family.model = model;
  const MarketShocks shocks(model, familyRows(persons));
  family.paths = shocks.paths();
  if (shocks.years() && shocks.years()->kind() == MarketKind::History)
    for (int i = 0; i < family.paths; ++i) family.startYears.push_back(shocks.years()->startYear(i));
  family.risks = familyRisk(persons, shocks, progress);
  return family;
}

namespace {

// Whether two models give the same paths' figures.
bool sameMarket(const MarketModel& a, const MarketModel& b) {
  if (a.portfolio != b.portfolio || a.paths != b.paths || a.seed != b.seed || a.firstRowMonths != b.firstRowMonths)
    return false;
  if (a.portfolio == PortfolioKind::Plan) return a.volatility == b.volatility;
  return a.market == b.market && a.fee == b.fee;
}

}  // namespace

std::vector<FamilyOnMarket> familyOnOtherMarkets(const std::vector<PersonPlan>& persons, const FamilyOnMarket& chosen,
                                                 const std::function<void(double done)>& progress) {
  std::vector<FamilyOnMarket> others;
  const std::vector<MarketModel> models = otherMarkets(chosen.model);
  for (std::size_t k = 0; k < models.size(); ++k) {
    if (sameMarket(models[k], chosen.model)) {
      others.push_back(chosen);
      others.back().model = models[k];
    } else {
      others.push_back(familyOnMarket(persons, models[k],
                                      progress
                                          ? [&](double done) { progress((double(k) + done) / double(models.size())); }
                                          : std::function<void(double)>()));
    }
  }
  if (progress) progress(1);
  return others;
}

PersonRisk personRisk(const PersonPlan& person, const MarketShocks& shocks,
                      const std::function<void(double done)>& progress) {
  return std::move(familyRisk({person}, shocks, progress).front());
}

}  // namespace morva
