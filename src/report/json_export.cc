#include "report/json_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "console/utf8.h"
#include "plan/compute.h"
#include "plan/market_history.h"
#include "report/json_writer.h"
#include "report/plan_analysis.h"

namespace morva::report {

namespace {

using Layout = JsonWriter::Layout;

// One person as the export shows it: the computation's figures and table.
// The person on the family's market is its PersonRisk, kept apart as
// familyChance takes them.
struct Person {
  int number = 0;
  PersonPlan plan;  // with the figures computePerson wrote
  ComputeResult result = ComputeResult::Computed;
  YearTable table;
  bool computed() const { return result == ComputeResult::Computed; }
};

std::string isoDate(const ReportDate& date) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer;
}

// A figure in whole cents, as money() writes it (half away from zero).
double cents(double value) { return std::round(value * 100.0); }

void writeRows(JsonWriter& json, const Person& p, int fall) {
  json.key("rows").beginArray();
  for (int t = 0; t < p.table.rowsInUse(); ++t) {
    const YearRow& row = p.table.rows[t];
    json.beginObject(Layout::OneLine);
    json.key("row").integer(t);
    json.key("year").integer(std::int64_t{fall} + t);
    json.key("age").single(static_cast<float>(double(p.plan.currentAge) + t));
    json.key("additions").money(row.additions);
    json.key("earnings").money(row.earnings);
    json.key("balance").money(row.balance);
    json.key("disbursement").money(row.disbursement);
    json.key("end_balance").money(row.endBalance);
    json.endObject();
  }
  json.endArray();
}

void writeBand(JsonWriter& json, const char* name, const std::array<float, kMaxYearRows>& band, int rows) {
  json.key(name).beginArray(Layout::OneLine);
  for (int t = 0; t < rows; ++t) json.money(band[t]);
  json.endArray();
}

// The start years of the history paths that fall furthest short.
void writeWorstStartYears(JsonWriter& json, const PersonRisk& risk, const FamilyOnMarket& market, int fall) {
  json.key("worst_start_years").beginArray();
  for (const PersonRisk::ShortPath& worst : risk.worstPaths) {
    json.beginObject(Layout::OneLine);
    json.key("start_year").integer(market.startYears[static_cast<std::size_t>(worst.path)]);
    json.key("shortfall").money(worst.shortfall);
    json.key("first_short_year").integer(std::int64_t{fall} + worst.firstShortRow);
    json.endObject();
  }
  json.endArray();
}

// Whether the market's paths are the table's start years.
bool onHistory(const FamilyOnMarket& market) {
  return market.model.market == MarketKind::History && market.model.portfolio != PortfolioKind::Plan;
}

// The person's figures on the other markets (person k of each).
void writeOtherMarkets(JsonWriter& json, const std::vector<FamilyOnMarket>& others, std::size_t k, int fall) {
  json.key("other_markets").beginArray();
  for (const FamilyOnMarket& market : others) {
    const PersonRisk& risk = market.risks[k];
    json.beginObject();
    json.key("market").string(marketName(market.model.market));
    json.key("portfolio").string(portfolioName(market.model.portfolio));
    json.key("paths").integer(market.paths);
    json.key("chance_as_planned").fraction(risk.chanceAsPlanned);
    json.key("chance_with_lump_sum_needed").fraction(risk.chanceWithLumpSumNeeded);
    json.key("lump_sum_for_90").money(risk.lumpSumFor90);
    if (onHistory(market)) writeWorstStartYears(json, risk, market, fall);
    json.endObject();
  }
  json.endArray();
}

void writeRisk(JsonWriter& json, const PersonRisk& risk, const FamilyOnMarket& chosen,
               const std::vector<FamilyOnMarket>& others, std::size_t k, int fall) {
  json.key("risk").beginObject();
  json.key("chance_as_planned").fraction(risk.chanceAsPlanned);
  json.key("chance_with_lump_sum_needed").fraction(risk.chanceWithLumpSumNeeded);
  json.key("chance_with_monthly_needed").fraction(risk.chanceWithMonthlyNeeded);
  json.key("lump_sum_for_90").money(risk.lumpSumFor90);
  json.key("lump_sum_for_75").money(risk.lumpSumFor75);
  json.key("monthly_for_90").money(risk.monthlyFor90);
  json.key("monthly_for_75").money(risk.monthlyFor75);
  // The paths still short with the fixed-rate lump sum: how far short, and
  // the fall in which the median one first is.
  json.key("shortfall_p50").money(risk.shortPaths > 0 ? risk.shortfallP50 : 0);
  json.key("shortfall_p90").money(risk.shortPaths > 0 ? risk.shortfallP90 : 0);
  json.key("first_short_year");
  if (risk.shortPaths > 0 && risk.firstShortRow >= 0)
    json.integer(std::int64_t{fall} + risk.firstShortRow);
  else
    json.null();
  writeBand(json, "end_balance_p10", risk.endBalanceP10, risk.rows);
  writeBand(json, "end_balance_p50", risk.endBalanceP50, risk.rows);
  writeBand(json, "end_balance_p90", risk.endBalanceP90, risk.rows);
  if (onHistory(chosen)) writeWorstStartYears(json, risk, chosen, fall);
  writeOtherMarkets(json, others, k, fall);
  json.endObject();
}

// A name as entered, its trailing blanks dropped, a byte that is not UTF-8
// as U+FFFD as every output writes it.
std::string enteredName(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return utf8Replaced(name);
}

// The plan as entered on the screens (items B to K), whether or not it can
// be computed: years are from now, rates in percent.
void writeEnteredPlan(JsonWriter& json, const PersonPlan& plan) {
  json.key("plan").beginObject();
  json.key("growth_rate").single(plan.growthRate);
  json.key("current_fund").money(plan.currentFund);
  json.key("lump_sum").money(plan.lumpSumAmount);
  json.key("lump_sum_year").single(plan.lumpSumYear);
  json.key("monthly_deposit").money(plan.monthlyAmount);
  json.key("monthly_start").single(plan.monthlyStartYear);
  json.key("colleges").beginArray();
  for (int c = 1; c <= plan.collegesInUse(); ++c) {
    const CollegePlan& college = plan.college(c);
    json.beginObject(Layout::OneLine);
    json.key("name").string(enteredName(college.name));
    json.key("start_age").single(college.startAge);
    json.key("years").single(college.years);
    json.key("cost_today").money(college.yearlyCost);
    json.key("inflation").single(college.inflationRate);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

void writePerson(JsonWriter& json, const Person& p, const PersonPlan& entered, const FamilyOnMarket& chosen,
                 const std::vector<FamilyOnMarket>& others, std::size_t k, int fall) {
  const PersonRisk& risk = chosen.risks[k];
  json.beginObject();
  json.key("number").integer(p.number);
  // A byte of the name that is not UTF-8 as U+FFFD, as in the report.
  json.key("name").string(utf8Replaced(displayName(p.plan, p.number)));
  json.key("computable").boolean(p.computed());
  writeEnteredPlan(json, entered);
  if (!p.computed()) {
    json.key("reason").string(refusalText(p.result));
    json.endObject();
    return;
  }
  json.key("adjusted_total_cost").money(p.plan.adjustedTotalCost);
  json.key("lump_sum_needed").money(p.plan.lumpSumNeeded);
  json.key("monthly_deposit_needed").money(p.plan.monthlyDepositNeeded);
  json.key("lump_sum_now").money(risk.lumpSumNow);
  json.key("monthly_from_now").money(risk.monthlyFromNow);
  writeRows(json, p, fall);
  writeRisk(json, risk, chosen, others, k, fall);
  json.endObject();
}

// Each calendar year with a bill, and who pays how much of it (in cents, as
// written, so that the total is the sum of what the document shows).
void writeYearlyDisbursements(JsonWriter& json, const std::vector<Person>& persons, int fall) {
  std::map<std::int64_t, std::vector<std::pair<int, double>>> years;
  for (const Person& p : persons) {
    if (!p.computed()) continue;
    for (int t = 0; t < p.table.rowsInUse(); ++t) {
      const double paid = cents(p.table.rows[t].disbursement);
      if (paid != 0) years[std::int64_t{fall} + t].emplace_back(p.number, paid);
    }
  }
  json.key("yearly_disbursements").beginArray();
  for (const auto& [year, payers] : years) {
    double total = 0;
    for (const auto& payer : payers) total += payer.second;
    json.beginObject(Layout::OneLine);
    json.key("year").integer(year);
    json.key("total").money(total / 100);
    json.key("by_person").beginArray();
    for (const auto& [number, paid] : payers) {
      json.beginObject().key("number").integer(number).key("amount").money(paid / 100).endObject();
    }
    json.endArray();
    json.endObject();
  }
  json.endArray();
}

void writeFamily(JsonWriter& json, const std::vector<Person>& persons, const std::vector<PersonRisk>& risks,
                 const std::vector<FamilyOnMarket>& others, int fall) {
  json.key("family").beginObject();
  writeYearlyDisbursements(json, persons, fall);
  // Each person's lump sum added now: none, the fixed-rate lump sum, the one
  // for 90 %.
  std::vector<double> none(persons.size(), 0), needed, for90;
  bool anyComputed = false;
  for (size_t k = 0; k < persons.size(); ++k) {
    needed.push_back(risks[k].computed ? risks[k].lumpSumNow : 0);
    for90.push_back(risks[k].lumpSumFor90);
    anyComputed = anyComputed || persons[k].computed();
  }
  const auto chance = [&](const char* name, const std::vector<double>& extra) {
    json.key(name);
    if (anyComputed)
      json.fraction(familyChance(risks, extra));
    else
      json.null();
  };
  chance("chance_as_planned", none);
  chance("chance_with_lump_sums_needed", needed);
  chance("chance_with_lump_sums_for_90", for90);
  // The family on the other markets, each person with the same fixed-rate
  // lump sum.
  json.key("other_markets").beginArray();
  for (const FamilyOnMarket& market : others) {
    json.beginObject(Layout::OneLine);
    json.key("market").string(marketName(market.model.market));
    json.key("portfolio").string(portfolioName(market.model.portfolio));
    json.key("chance_as_planned");
    if (anyComputed)
      json.fraction(familyChance(market.risks, none));
    else
      json.null();
    json.key("chance_with_lump_sums_needed");
    if (anyComputed)
      json.fraction(familyChance(market.risks, needed));
    else
      json.null();
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

}  // namespace

std::string exportJson(const PlanningData& data, const ReportDate& date, const MarketModel& given,
                       const PathsProgress& progress) {
  MarketModel model = given;
  model.firstRowMonths = monthsToAugust(date.month);
  const size_t count = static_cast<size_t>(data.personsInUse());
  std::vector<Person> persons(count);
  std::vector<PersonPlan> plans;
  for (size_t k = 0; k < count; ++k) {
    Person& p = persons[k];
    p.number = static_cast<int>(k) + 1;
    plans.push_back(data.person(p.number));
    p.plan = plans.back();
    p.result = computePerson(p.plan, p.table);
    if (!p.computed()) continue;
    if (const std::optional<YearTable> timed = retimedTable(plans.back(), model.firstRowMonths))
      p.table = *timed;
    else
      p.result = ComputeResult::ResultNotFinite;
  }
  // The whole family on its one market at once, then on the others.
  const auto part = [&](double from, double to) {
    return progress ? PathsProgress([=](double done) { progress(from + (to - from) * done); }) : PathsProgress();
  };
  const FamilyOnMarket chosen = familyOnMarket(plans, model, part(0, 0.5));
  const std::vector<FamilyOnMarket> others = familyOnOtherMarkets(plans, chosen, part(0.5, 1));
  const std::vector<PersonRisk>& risks = chosen.risks;
  const int fall = firstFall(date);

  std::string out;
  JsonWriter json(out);
  json.beginObject();
  json.key("report_date").string(isoDate(date));
  json.key("model").beginObject(Layout::OneLine);
  json.key("volatility").single(model.volatility);
  json.key("paths").integer(model.paths);
  json.key("seed").unsignedInteger(model.seed);
  json.key("first_row_months").integer(model.firstRowMonths);
  json.key("market").string(marketName(model.market));
  json.key("portfolio").string(portfolioName(model.portfolio));
  json.key("fee").single(model.portfolio == PortfolioKind::Plan ? 0.0f : model.fee);
  const MarketHistory& history = marketHistory();
  json.key("data").beginObject(Layout::OneLine);
  json.key("source").string(history.source);
  json.key("first_year").integer(history.firstYear);
  json.key("last_year").integer(history.lastYear);
  json.endObject();
  if (onHistory(chosen)) {
    json.key("start_years").beginArray(Layout::OneLine);
    for (int year : chosen.startYears) json.integer(year);
    json.endArray();
  }
  json.endObject();
  json.key("persons").beginArray();
  for (size_t k = 0; k < count; ++k) writePerson(json, persons[k], plans[k], chosen, others, k, fall);
  json.endArray();
  writeFamily(json, persons, risks, others, fall);
  json.endObject();
  out += '\n';
  return out;
}

}  // namespace morva::report
