#include "report/json_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "console/utf8.h"
#include "plan/compute.h"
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

void writeRisk(JsonWriter& json, const PersonRisk& risk) {
  json.key("risk").beginObject();
  json.key("chance_as_planned").fraction(risk.chanceAsPlanned);
  json.key("chance_with_lump_sum_needed").fraction(risk.chanceWithLumpSumNeeded);
  json.key("lump_sum_for_90").money(risk.lumpSumFor90);
  json.key("lump_sum_for_75").money(risk.lumpSumFor75);
  json.key("monthly_for_90").money(risk.monthlyFor90);
  json.key("monthly_for_75").money(risk.monthlyFor75);
  writeBand(json, "end_balance_p10", risk.endBalanceP10, risk.rows);
  writeBand(json, "end_balance_p50", risk.endBalanceP50, risk.rows);
  writeBand(json, "end_balance_p90", risk.endBalanceP90, risk.rows);
  json.endObject();
}

void writePerson(JsonWriter& json, const Person& p, const PersonRisk& risk, int fall) {
  json.beginObject();
  json.key("number").integer(p.number);
  // A byte of the name that is not UTF-8 as U+FFFD, as in the report.
  json.key("name").string(utf8Replaced(displayName(p.plan, p.number)));
  json.key("computable").boolean(p.computed());
  if (!p.computed()) {
    json.key("reason").string(refusalText(p.result));
    json.endObject();
    return;
  }
  json.key("adjusted_total_cost").money(p.plan.adjustedTotalCost);
  json.key("lump_sum_needed").money(p.plan.lumpSumNeeded);
  json.key("monthly_deposit_needed").money(p.plan.monthlyDepositNeeded);
  writeRows(json, p, fall);
  writeRisk(json, risk);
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

void writeFamily(JsonWriter& json, const std::vector<Person>& persons, const std::vector<PersonRisk>& risks, int fall) {
  json.key("family").beginObject();
  writeYearlyDisbursements(json, persons, fall);
  // Each person's lump sum added now: none, the screens' lump sum needed
  // (as the market paths add it, never less than nothing), the one for 90 %.
  std::vector<double> none(persons.size(), 0), needed, for90;
  bool anyComputed = false;
  for (size_t k = 0; k < persons.size(); ++k) {
    needed.push_back(std::max(0.0f, persons[k].plan.lumpSumNeeded));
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
  json.endObject();
}

}  // namespace

std::string exportJson(const PlanningData& data, const ReportDate& date, const MarketModel& model,
                       const PathsProgress& progress) {
  const size_t count = static_cast<size_t>(data.personsInUse());
  std::vector<Person> persons(count);
  std::vector<PersonPlan> plans;
  for (size_t k = 0; k < count; ++k) {
    Person& p = persons[k];
    p.number = static_cast<int>(k) + 1;
    plans.push_back(data.person(p.number));
    p.plan = plans.back();
    p.result = computePerson(p.plan, p.table);
  }
  // The whole family on its one market at once.
  const std::vector<PersonRisk> risks = familyRisk(plans, MarketShocks(model), progress);
  const int fall = firstFall(date);

  std::string out;
  JsonWriter json(out);
  json.beginObject();
  json.key("report_date").string(isoDate(date));
  json.key("model").beginObject(Layout::OneLine);
  json.key("volatility").single(model.volatility);
  json.key("paths").integer(model.paths);
  json.key("seed").unsignedInteger(model.seed);
  json.endObject();
  json.key("persons").beginArray();
  for (size_t k = 0; k < count; ++k) writePerson(json, persons[k], risks[k], fall);
  json.endArray();
  writeFamily(json, persons, risks, fall);
  json.endObject();
  out += '\n';
  return out;
}

}  // namespace morva::report
