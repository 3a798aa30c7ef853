#include "report/json_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plan/compute.h"
#include "plan/random_plans_for_tests.h"
#include "report/json_parse_for_tests.h"
#include "report/json_writer.h"
#include "report/plan_analysis.h"

namespace morva::report {
namespace {

using testing::JsonReader;
using testing::JsonValue;

// A September date: row 0 is a whole school year (12 months), the
// computation's own rows and the screens' amounts. In January row 0 is its 8
// months to August.
const ReportDate kDate{2026, 9, 21};
const ReportDate kJanuary{2027, 1, 15};
// Volatility, paths and seed, in the order in which the document's model object lists them.
const MarketModel kModel{12, 2000, 1989};

// The tests rely on the shape of this sample: two persons, the first with 17 year rows. The spare
// float only fills the loader's second parameter.
PlanningData demo() {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  return data;
}

// A fault is reported with EXPECT because ASSERT can only leave a function that returns void. The
// caller then goes on with a null value. The message shows at most the first 2000 bytes of the
// document.
JsonValue parse(const std::string& text) {
  std::string error;
  JsonValue value = JsonReader::read(text, error);
  EXPECT_EQ(error, "") << text.substr(0, 2000);
  return value;
}

// Money: digits, a point and two decimals, and within half a cent of the
// figure it stands for (the nearest cent).
void expectMoney(const JsonValue& v, double exact, const std::string& what) {
  // A null, written for a figure that is not finite, stops here, so this helper is for finite
  // figures only.
  ASSERT_EQ(v.kind, JsonValue::Kind::Number) << what;
  const size_t point = v.text.find('.');
  ASSERT_NE(point, std::string::npos) << what << " " << v.text;
  // In 816.63 the point is at index 3 and the text has 6 characters: exactly two decimals.
  EXPECT_EQ(v.text.size(), point + 3) << what << " " << v.text;
  // 816.6321 written as 816.63 is off by 0.0021 and passes. The relative part leaves room for
  // rounding in large amounts: at 1,000,000 it adds 0.001 to the half cent.
  EXPECT_LE(std::fabs(v.number() - exact), 0.005 + 1e-9 * std::fabs(exact))
      << what << " " << v.text << " for " << exact;
}

// Compared without a tolerance: the text must hold enough digits to read back as the very same
// double. An exponent, as in 4e-05, is refused although JSON permits it.
void expectChance(const JsonValue& v, double exact, const std::string& what) {
  ASSERT_EQ(v.kind, JsonValue::Kind::Number) << what;
  EXPECT_EQ(v.text.find_first_of("eE"), std::string::npos) << what << " " << v.text;
  EXPECT_EQ(v.number(), exact) << what;
}

TEST(JsonReaderForTests, TakesTheGrammarAndNothingMore) {
  const char* good[] = {
      "{}", " [ ] ", "0", "-0.5", "1e-3", "\"a\\u00e9\\ud83d\\ude00\"", "{\"a\": [1, true, null, {\"b\": \"\"}]}\n",
  };
  // Some of these fail only for what is left over: 01 reads as the number 0 and is refused for the
  // 1 after it, and [1] [2] for its second array.
  const char* bad[] = {
      "",
      "{",
      "[1,]",
      "{\"a\":1,}",
      "01",
      "1.",
      ".5",
      "+1",
      "NaN",
      "\"\x01\"",
      "\"\\x\"",
      "'a'",
      "{\"a\":1 \"b\":2}",
      "{\"a\":1,\"a\":2}",
      "\"\xff\"",
      "\"\\ud800\"",
      "[1] [2]",
      "tru",
      "{a:1}",
      "\"\xed\xa0\x80\"",
  };
  for (const char* text : good) {
    std::string error;
    JsonReader::read(text, error);
    EXPECT_EQ(error, "") << text;
  }
  for (const char* text : bad) {
    std::string error;
    JsonReader::read(text, error);
    EXPECT_NE(error, "") << text;
  }
}

TEST(JsonWriter, StringsAreEscapedAndValidUtf8) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"Mary", "\"Mary\""},
      {"", "\"\""},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {std::string("a\x00z", 3), "\"a\\u0000z\""},
      {"tab\tline\ncr\r\x1b[2J\x7f", "\"tab\\u0009line\\u000acr\\u000d\\u001b[2J\\u007f\""},
      {"</script>", "\"</script>\""},
      {"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80", "\"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80\""},  // UTF-8 kept
      {"Zo\xeb", "\"Zo\\ufffd\""},                                                                   // Latin-1
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // an encoded surrogate
      {"\xe2\x82", "\"\\ufffd\\ufffd\""},             // cut short
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},             // overlong
      {"a\xe2\x80\xa8"
       "b\xe2\x80\xa9",
       "\"a\\u2028b\\u2029\""},  // JavaScript's line ends
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jsonString(c.text), c.written) << c.text;
    // The expected text is itself read by the strict reader, so the table can not demand output
    // that is not JSON.
    std::string error;
    JsonReader::read(c.written, error);
    EXPECT_EQ(error, "") << c.written;
  }
}

TEST(JsonWriter, LayoutAndNumbers) {
  std::string out;
  JsonWriter json(out);
  json.beginObject();
  json.key("a").integer(-3);
  json.key("row").beginObject(JsonWriter::Layout::OneLine);
  // 816.6321 is rounded to cents and NAN becomes null, while single and fraction keep their digits
  // without padding.
  json.key("m").money(816.6321f).key("n").money(NAN).key("s").single(12.5f).key("f").fraction(0.4023);
  // The list is given no layout and still stays on the line, because it stands inside a one-line
  // object. The integer is the largest of 64 bits, which a double can not hold exactly.
  json.key("list").beginArray().unsignedInteger(18446744073709551615u).boolean(false).null().endArray();
  json.endObject();
  // An empty container closes at once, with no line break between its brackets.
  json.key("empty").beginArray().endArray();
  json.key("q\"").string("x");
  json.endObject();
  EXPECT_EQ(
      out,
      "{\n"
      "  \"a\": -3,\n"
      "  \"row\": {\"m\": 816.63, \"n\": null, \"s\": 12.5, \"f\": 0.4023, \"list\": [18446744073709551615, false, "
      "null]},\n"
      "  \"empty\": [],\n"
      "  \"q\\\"\": \"x\"\n"
      "}");
}

// A single as the document writes it: the shortest form that reads back to
// it, null when it is not finite.
void expectSingle(const JsonValue& v, float exact, const std::string& what) {
  if (!std::isfinite(exact)) {
    EXPECT_TRUE(v.isNull()) << what;
    return;
  }
  ASSERT_EQ(v.kind, JsonValue::Kind::Number) << what;
  EXPECT_EQ(static_cast<float>(v.number()), exact) << what << " " << v.text;
}

void expectMoneyOrNull(const JsonValue& v, float exact, const std::string& what) {
  if (!std::isfinite(exact))
    EXPECT_TRUE(v.isNull()) << what;
  else
    expectMoney(v, exact, what);
}

// The plan's items as entered (not as the computation takes them), for a
// plan that can be computed or not; the colleges in use.
void expectEnteredPlan(const JsonValue& plan, const PersonPlan& person) {
  EXPECT_EQ(plan.keys(), (std::vector<std::string>{"growth_rate", "current_fund", "lump_sum", "lump_sum_year",
                                                   "monthly_deposit", "monthly_start", "colleges"}));
  expectSingle(plan["growth_rate"], person.growthRate, "growth_rate");
  expectMoneyOrNull(plan["current_fund"], person.currentFund, "current_fund");
  expectMoneyOrNull(plan["lump_sum"], person.lumpSumAmount, "lump_sum");
  expectSingle(plan["lump_sum_year"], person.lumpSumYear, "lump_sum_year");
  expectMoneyOrNull(plan["monthly_deposit"], person.monthlyAmount, "monthly_deposit");
  expectSingle(plan["monthly_start"], person.monthlyStartYear, "monthly_start");
  const std::vector<JsonValue>& colleges = plan["colleges"].items;
  ASSERT_EQ(colleges.size(), static_cast<size_t>(person.collegesInUse()));
  for (int c = 1; c <= person.collegesInUse(); ++c) {
    const JsonValue& college = colleges[static_cast<size_t>(c - 1)];
    const CollegePlan& entered = person.college(c);
    const std::string at = "college " + std::to_string(c);
    EXPECT_EQ(college.keys(), (std::vector<std::string>{"name", "start_age", "years", "cost_today", "inflation"}));
    EXPECT_EQ(college["name"].kind, JsonValue::Kind::String) << at;
    expectSingle(college["start_age"], entered.startAge, at + " start_age");
    expectSingle(college["years"], entered.years, at + " years");
    expectMoneyOrNull(college["cost_today"], entered.yearlyCost, at + " cost_today");
    expectSingle(college["inflation"], entered.inflationRate, at + " inflation");
  }
}

// The paths still short with the fixed-rate lump sum: the engine's
// shortfalls, the fall of the row where the median one first falls short (a
// row of the table, at or after the first college year), or none.
void expectShortPaths(const JsonValue& risk, const PersonRisk& exact, const ReportDate& date, const YearTable& table) {
  if (exact.shortPaths == 0) {
    EXPECT_EQ(risk["shortfall_p50"].text, "0.00");
    EXPECT_EQ(risk["shortfall_p90"].text, "0.00");
    EXPECT_TRUE(risk["first_short_year"].isNull());
    return;
  }
  expectMoney(risk["shortfall_p50"], exact.shortfallP50, "shortfall_p50");
  expectMoney(risk["shortfall_p90"], exact.shortfallP90, "shortfall_p90");
  EXPECT_GE(exact.shortfallP90, exact.shortfallP50);
  EXPECT_GT(exact.shortfallP50, 0);
  ASSERT_EQ(risk["first_short_year"].kind, JsonValue::Kind::Number);
  const long year = std::stol(risk["first_short_year"].text);
  EXPECT_EQ(year, firstFall(date) + exact.firstShortRow);
  EXPECT_GE(year, firstFall(date) + table.firstCollegeRow);
  EXPECT_LT(year, firstFall(date) + table.rowsInUse());
}

// The rows and fixed-rate amounts the document must hold for a computed
// plan: in a month whose row 0 is a whole year, computePerson's own rows;
// else the rows re-timed to the date's month. The amounts are the least that
// pay every row of those. Nothing when the rows can not be worked out.
struct TimedPlan {
  YearTable table;
  ExactAmounts amounts;
};
std::optional<TimedPlan> timedPlan(const PersonPlan& person, const YearTable& computed, int months) {
  TimedPlan out;
  if (months == 12) {
    out.table = computed;
  } else if (const std::optional<YearTable> timed = retimedTable(person, months)) {
    out.table = *timed;
  } else {
    return std::nullopt;
  }
  FundPlan fund;
  if (fundPlanOf(person, fund) != ComputeResult::Computed) return std::nullopt;
  fund.firstRowMonths = months;
  out.amounts = exactAmountsOf(fund);
  return out;
}

// The whole document against the computation and the market paths it is
// drawn from, person by person and row by row.
void expectExportOfComputation(const PlanningData& data, const ReportDate& date, const MarketModel& given) {
  const std::string text = exportJson(data, date, given);
  ASSERT_EQ(text.back(), '\n');
  const JsonValue doc = parse(text);
  const int months = monthsToAugust(date.month);
  EXPECT_EQ(doc.keys(), (std::vector<std::string>{"report_date", "model", "persons", "family"}));
  EXPECT_EQ(doc["model"].keys(), (std::vector<std::string>{"volatility", "paths", "seed", "first_row_months", "market",
                                                           "portfolio", "fee", "data"}));
  EXPECT_EQ(doc["model"]["volatility"].number(), given.volatility);
  EXPECT_EQ(doc["model"]["paths"].text, std::to_string(given.paths));
  EXPECT_EQ(doc["model"]["seed"].text, std::to_string(given.seed));
  EXPECT_EQ(doc["model"]["first_row_months"].text, std::to_string(months));

  MarketModel model = given;
  model.firstRowMonths = months;
  const MarketShocks shocks(model);
  const std::vector<JsonValue>& persons = doc["persons"].items;
  ASSERT_EQ(persons.size(), static_cast<size_t>(data.personsInUse()));
  std::vector<PersonRisk> risks;
  std::vector<double> needed, for90;
  for (int n = 1; n <= data.personsInUse(); ++n) {
    SCOPED_TRACE("person " + std::to_string(n));
    const JsonValue& p = persons[static_cast<size_t>(n - 1)];
    PersonPlan person = data.person(n);
    YearTable computed;
    const ComputeResult result = computePerson(person, computed);
    EXPECT_EQ(p["number"].text, std::to_string(n));
    EXPECT_EQ(p["name"].text, displayName(data.person(n), n));
    risks.push_back(personRisk(data.person(n), shocks));
    const std::optional<TimedPlan> timed =
        result == ComputeResult::Computed ? timedPlan(data.person(n), computed, months) : std::nullopt;
    needed.push_back(timed ? timed->amounts.lumpSumNow : 0);
    for90.push_back(risks.back().lumpSumFor90);
    expectEnteredPlan(p["plan"], data.person(n));
    if (!timed) {
      EXPECT_EQ(p.keys(), (std::vector<std::string>{"number", "name", "computable", "plan", "reason"}));
      EXPECT_EQ(p["computable"].kind, JsonValue::Kind::Boolean);
      EXPECT_FALSE(p["computable"].boolean);
      EXPECT_EQ(p["reason"].text,
                refusalText(result == ComputeResult::Computed ? ComputeResult::ResultNotFinite : result));
      continue;
    }
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"number", "name", "computable", "plan", "adjusted_total_cost",
                                                  "lump_sum_needed", "monthly_deposit_needed", "lump_sum_now",
                                                  "monthly_from_now", "rows", "risk"}));
    EXPECT_TRUE(p["computable"].boolean);
    expectMoney(p["adjusted_total_cost"], person.adjustedTotalCost, "adjusted_total_cost");
    expectMoney(p["lump_sum_needed"], person.lumpSumNeeded, "lump_sum_needed");
    expectMoney(p["monthly_deposit_needed"], person.monthlyDepositNeeded, "monthly_deposit_needed");
    expectMoney(p["lump_sum_now"], timed->amounts.lumpSumNow, "lump_sum_now");
    expectMoney(p["monthly_from_now"], timed->amounts.monthlyFromNow, "monthly_from_now");
    const YearTable& table = timed->table;
    const std::vector<JsonValue>& rows = p["rows"].items;
    ASSERT_EQ(rows.size(), static_cast<size_t>(table.rowsInUse()));
    for (int t = 0; t < table.rowsInUse(); ++t) {
      const JsonValue& r = rows[static_cast<size_t>(t)];
      const YearRow& row = table.rows[t];
      const std::string at = "row " + std::to_string(t);
      EXPECT_EQ(r.keys(), (std::vector<std::string>{"row", "year", "age", "additions", "earnings", "balance",
                                                    "disbursement", "end_balance"}));
      EXPECT_EQ(r["row"].text, std::to_string(t));
      EXPECT_EQ(r["year"].text, std::to_string(firstFall(date) + t));
      EXPECT_EQ(static_cast<float>(r["age"].number()), static_cast<float>(double(person.currentAge) + t)) << at;
      expectMoney(r["additions"], row.additions, at + " additions");
      expectMoney(r["earnings"], row.earnings, at + " earnings");
      expectMoney(r["balance"], row.balance, at + " balance");
      expectMoney(r["disbursement"], row.disbursement, at + " disbursement");
      expectMoney(r["end_balance"], row.endBalance, at + " end_balance");
    }
    const JsonValue& risk = p["risk"];
    const PersonRisk& exact = risks.back();
    EXPECT_EQ(risk.keys(),
              (std::vector<std::string>{
                  "chance_as_planned", "chance_with_lump_sum_needed", "chance_with_monthly_needed", "lump_sum_for_90",
                  "lump_sum_for_75", "monthly_for_90", "monthly_for_75", "shortfall_p50", "shortfall_p90",
                  "first_short_year", "end_balance_p10", "end_balance_p50", "end_balance_p90", "other_markets"}));
    expectChance(risk["chance_as_planned"], exact.chanceAsPlanned, "chance_as_planned");
    // The chances with the fixed-rate amounts: the shares of the paths that
    // need no more than they give.
    expectChance(risk["chance_with_lump_sum_needed"], exact.chanceWithLumpSum(timed->amounts.lumpSumNow),
                 "chance_with_lump_sum_needed");
    expectChance(risk["chance_with_monthly_needed"], exact.chanceWithMonthly(timed->amounts.monthlyFromNow),
                 "chance_with_monthly_needed");
    expectMoney(risk["lump_sum_for_90"], exact.lumpSumFor90, "lump_sum_for_90");
    expectMoney(risk["lump_sum_for_75"], exact.lumpSumFor75, "lump_sum_for_75");
    expectMoney(risk["monthly_for_90"], exact.monthlyFor90, "monthly_for_90");
    expectMoney(risk["monthly_for_75"], exact.monthlyFor75, "monthly_for_75");
    expectShortPaths(risk, exact, date, table);
    const std::pair<const char*, const std::array<float, kMaxYearRows>*> bands[] = {
        {"end_balance_p10", &exact.endBalanceP10},
        {"end_balance_p50", &exact.endBalanceP50},
        {"end_balance_p90", &exact.endBalanceP90}};
    for (const auto& [name, band] : bands) {
      ASSERT_EQ(risk[name].items.size(), static_cast<size_t>(table.rowsInUse())) << name;
      for (int t = 0; t < table.rowsInUse(); ++t)
        expectMoney(risk[name].items[static_cast<size_t>(t)], (*band)[t], std::string(name) + " " + std::to_string(t));
    }
  }

  const JsonValue& family = doc["family"];
  EXPECT_EQ(family.keys(),
            (std::vector<std::string>{"yearly_disbursements", "chance_as_planned", "chance_with_lump_sums_needed",
                                      "chance_with_lump_sums_for_90", "other_markets"}));
  bool anyComputed = false;
  for (const PersonRisk& r : risks) anyComputed = anyComputed || r.computed;
  if (!anyComputed) {
    EXPECT_TRUE(family["chance_as_planned"].isNull());
    return;
  }
  expectChance(family["chance_as_planned"], familyChance(risks, std::vector<double>(risks.size(), 0)), "family");
  expectChance(family["chance_with_lump_sums_needed"], familyChance(risks, needed), "family, lump sums needed");
  expectChance(family["chance_with_lump_sums_for_90"], familyChance(risks, for90), "family, lump sums for 90");
}

TEST(JsonExport, DemonstrationFiguresAreTheComputationsAndThePaths) {
  expectExportOfComputation(demo(), kDate, kModel);
  expectExportOfComputation(demo(), kJanuary, kModel);
  expectExportOfComputation(demo(), {2027, 6, 30}, {0, 100, 7});
  expectExportOfComputation(demo(), {2026, 7, 1}, {12, 100, 7});
}

TEST(JsonExport, RandomPlansGiveValidDocumentsOfTheirFigures) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomPlans random(seed);
    PlanningData data;
    data.personCount = static_cast<float>(seed % 11);
    for (int n = 1; n <= data.personsInUse(); ++n) data.person(n) = random.person(seed % 2 ? 10 : 0);
    expectExportOfComputation(data, seed % 3 ? kDate : kJanuary, {12, 100, seed});
  }
}

// With no volatility every path is the plan: the chances are 0 or 1 and the
// amounts for any chance are the exact amounts the plan needs, with which the
// chance is 1. In September they are the screens' figures but for the cent
// that the screens' single rounding leaves a row short by; in January they
// pay the 8 months of row 0.
TEST(JsonExport, NoVolatilityIsThePlanItself) {
  struct Case {
    ReportDate date;
    const char* lumpSums[2];
  };
  const Case cases[] = {
      {kDate, {"7515.24", "5275.18"}},
      {kJanuary, {"7970.38", "5606.86"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.month));
    const JsonValue doc = parse(exportJson(demo(), c.date, {0, 100, 1989}));
    const char* screens[] = {"7515.23", "5275.17"};
    for (size_t k = 0; k < 2; ++k) {
      const JsonValue& p = doc["persons"].items[k];
      const JsonValue& risk = p["risk"];
      EXPECT_EQ(p["lump_sum_needed"].text, screens[k]);
      EXPECT_EQ(p["lump_sum_now"].text, c.lumpSums[k]);
      EXPECT_EQ(risk["lump_sum_for_90"].text, c.lumpSums[k]);
      EXPECT_EQ(risk["lump_sum_for_75"].text, c.lumpSums[k]);
      EXPECT_EQ(risk["monthly_for_90"].text, p["monthly_from_now"].text);
      EXPECT_EQ(risk["monthly_for_75"].text, p["monthly_from_now"].text);
      EXPECT_EQ(risk["chance_as_planned"].text, "0");
      EXPECT_EQ(risk["chance_with_lump_sum_needed"].text, "1");
      EXPECT_EQ(risk["chance_with_monthly_needed"].text, "1");
    }
    EXPECT_EQ(doc["family"]["chance_as_planned"].text, "0");
    EXPECT_EQ(doc["family"]["chance_with_lump_sums_needed"].text, "1");
    EXPECT_EQ(doc["family"]["chance_with_lump_sums_for_90"].text, "1");
  }
}

// The plan as entered, not as the computation takes it: a growth rate of 0
// stays 0 (computed as 1); a plan that can not be computed has its items
// too, a figure that is not finite as null; a college's name without its
// trailing blanks, a byte that is not UTF-8 as "?" as the screen shows it.
TEST(JsonExport, ThePlanIsWrittenAsEntered) {
  struct Case {
    const char* what;
    void (*change)(PersonPlan&);
    bool computable;
    const char* plan;  // the plan object's text, its lines joined
  };
  const Case cases[] = {
      {"the sample's John", [](PersonPlan&) {}, true,
       "{\"growth_rate\": 10,\"current_fund\": 5000.00,\"lump_sum\": 0.00,\"lump_sum_year\": 0,"
       "\"monthly_deposit\": 0.00,\"monthly_start\": 0,\"colleges\": [{\"name\": \"Regular U\", "
       "\"start_age\": 18, \"years\": 4, \"cost_today\": 4000.00, \"inflation\": 5}]}"},
      {"growth 0, a lump sum and deposits later, a blank-padded name",
       [](PersonPlan& p) {
         p.growthRate = 0;
         p.lumpSumAmount = 1234.5f;
         p.lumpSumYear = 2.5f;
         p.monthlyAmount = 25.75f;
         p.monthlyStartYear = 3;
         p.college(1).name = "State U   ";
         p.college(1).inflationRate = 4.5f;
       },
       true,
       "{\"growth_rate\": 0,\"current_fund\": 5000.00,\"lump_sum\": 1234.50,\"lump_sum_year\": 2.5,"
       "\"monthly_deposit\": 25.75,\"monthly_start\": 3,\"colleges\": [{\"name\": \"State U\", "
       "\"start_age\": 18, \"years\": 4, \"cost_today\": 4000.00, \"inflation\": 4.5}]}"},
      {"a fund that is not a number, a name that is not UTF-8",
       [](PersonPlan& p) {
         p.currentFund = NAN;
         p.college(1).name = "Zo\xeb";
       },
       false,
       "{\"growth_rate\": 10,\"current_fund\": null,\"lump_sum\": 0.00,\"lump_sum_year\": 0,"
       "\"monthly_deposit\": 0.00,\"monthly_start\": 0,\"colleges\": [{\"name\": \"Zo\xEF\xBF\xBD\", "
       "\"start_age\": 18, \"years\": 4, \"cost_today\": 4000.00, \"inflation\": 5}]}"},
      {"no college", [](PersonPlan& p) { p.collegeCount = 0; }, true,
       "{\"growth_rate\": 10,\"current_fund\": 5000.00,\"lump_sum\": 0.00,\"lump_sum_year\": 0,"
       "\"monthly_deposit\": 0.00,\"monthly_start\": 0,\"colleges\": []}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlanningData data = demo();
    c.change(data.person(2));
    const std::string text = exportJson(data, kDate, {12, 100, 1989});
    const JsonValue doc = parse(text);
    const JsonValue& p = doc["persons"].items[1];
    EXPECT_EQ(p["computable"].boolean, c.computable);
    expectEnteredPlan(p["plan"], data.person(2));
    // The object as written, its indentation taken away.
    const size_t begin = text.find("\"plan\": ", text.find("\"number\": 2")) + 8;
    const size_t end = text.find("\n      }", begin) + 8;
    std::string written;
    for (size_t i = begin; i < end; ++i) {
      if (text[i] == '\n') {
        while (i + 1 < end && text[i + 1] == ' ') ++i;
        continue;
      }
      written += text[i];
    }
    EXPECT_EQ(written, c.plan);
  }
}

// The paths still short with the fixed-rate lump sum added: on the sample at
// the defaults about half are, John first in his first or a later college
// year; with no volatility none is.
TEST(JsonExport, ShortPathsSayHowFarShortAndFromWhen) {
  const JsonValue doc = parse(exportJson(demo(), kJanuary, kModel));
  const JsonValue& john = doc["persons"].items[1];
  const JsonValue& risk = john["risk"];
  EXPECT_LT(risk["chance_with_lump_sum_needed"].number(), 1);
  EXPECT_GT(risk["shortfall_p50"].number(), 0);
  EXPECT_GE(risk["shortfall_p90"].number(), risk["shortfall_p50"].number());
  const long year = std::stol(risk["first_short_year"].text);
  EXPECT_GE(year, 2035);  // John's first fall at college (18 in fall 2035)
  EXPECT_LE(year, 2038);
  const JsonValue none = parse(exportJson(demo(), kJanuary, {0, 100, 1989}));
  for (const JsonValue& p : none["persons"].items) {
    EXPECT_EQ(p["risk"]["shortfall_p50"].text, "0.00");
    EXPECT_EQ(p["risk"]["shortfall_p90"].text, "0.00");
    EXPECT_TRUE(p["risk"]["first_short_year"].isNull());
  }
}

TEST(JsonExport, OneSeedGivesTheSameBytes) {
  const std::string first = exportJson(demo(), kDate, kModel);
  // The bytes are compared, not the parsed values, so layout and digits have to repeat too.
  EXPECT_EQ(exportJson(demo(), kDate, kModel), first);
  EXPECT_NE(exportJson(demo(), kDate, {12, 2000, 1990}), first);
}

// The family's years: each person's bill in the calendar year of its row,
// once, and each year's total the sum of what its persons pay.
TEST(JsonExport, TheFamilysYearlyTotalsAddUpThePersonsDisbursements) {
  PlanningData data = demo();
  data.personCount = 4;
  // The twin pays in the same years as person 1, which gives years with more than one payer; the
  // shifted copy below moves person 2's bills to other years.
  data.person(3) = data.person(1);  // Mary's twin: the same years
  data.person(3).name = "Ann";
  data.person(4) = data.person(2);
  data.person(4).currentAge += 3;  // three years ahead of John
  data.person(4).name = "Paul";
  const JsonValue doc = parse(exportJson(data, {2027, 3, 1}, {12, 100, 1989}));

  std::map<std::pair<long, int>, long> expected;  // (year, person) -> cents
  for (const JsonValue& p : doc["persons"].items)
    for (const JsonValue& r : p["rows"].items) {
      // Rounding to whole cents makes the sums exact: 816.63 times 100 may come out a hair off
      // 81663 as a double, and lround brings it back.
      const long paid = std::lround(r["disbursement"].number() * 100);
      // A row without a bill is left out, so a by_person entry with amount 0 would turn up as one
      // too many in the final comparison.
      if (paid != 0) expected[{std::stol(r["year"].text), std::stoi(p["number"].text)}] = paid;
    }
  ASSERT_FALSE(expected.empty());
  std::map<std::pair<long, int>, long> found;
  long lastYear = 0;
  for (const JsonValue& y : doc["family"]["yearly_disbursements"].items) {
    const long year = std::stol(y["year"].text);
    // Strictly rising years: in order, and none listed twice.
    EXPECT_GT(year, lastYear);
    lastYear = year;
    long sum = 0;
    ASSERT_FALSE(y["by_person"].items.empty()) << year;
    for (const JsonValue& b : y["by_person"].items) {
      EXPECT_EQ(b.keys(), (std::vector<std::string>{"number", "amount"}));
      const long paid = std::lround(b["amount"].number() * 100);
      // emplace refuses a pair that is already there, so a person listed twice in one year fails
      // here.
      EXPECT_TRUE(found.emplace(std::make_pair(year, std::stoi(b["number"].text)), paid).second);
      sum += paid;
    }
    EXPECT_EQ(std::lround(y["total"].number() * 100), sum) << year;
  }
  // Equal maps mean that no bill is missing, none is invented and each stands in the right year
  // with the right amount.
  EXPECT_EQ(found, expected);
  // The first year is the school year 2026-27 of row 0 (a March date).
  EXPECT_EQ(doc["persons"].items[0]["rows"].items[0]["year"].text, "2026");
}

TEST(JsonExport, HostileNamesReadBackAsTheyAreShown) {
  struct Case {
    std::string name;
    std::string read;  // the name a JSON reader gets
  };
  const Case cases[] = {
      {"\"}], \"persons\": [", "\"}], \"persons\": ["},
      {"back\\slash", "back\\slash"},
      {"line\nfeed\x01\x1b[2J", "line\nfeed\x01\x1b[2J"},
      {"Zo\xeb", "Zo\xEF\xBF\xBD"},  // U+FFFD for a byte that is not UTF-8, as in the report
      {"\xe2\x80\xa8", "\xe2\x80\xa8"},
      {"", "Person 1"},
      {"Ann   ", "Ann"},
  };
  for (const Case& c : cases) {
    PlanningData data = demo();
    data.person(1).name = c.name;
    const JsonValue doc = parse(exportJson(data, kDate, {12, 100, 1989}));
    ASSERT_EQ(doc["persons"].items.size(), 2u);
    EXPECT_EQ(doc["persons"].items[0]["name"].text, c.read);
    EXPECT_EQ(doc["persons"].items[0]["rows"].items.size(), 17u);
  }
}

TEST(JsonExport, NoPersonsIsAnEmptyFamily) {
  const JsonValue doc = parse(exportJson(PlanningData{}, kDate, kModel));
  EXPECT_EQ(doc["report_date"].text, "2026-09-21");
  EXPECT_TRUE(doc["persons"].items.empty());
  EXPECT_TRUE(doc["family"]["yearly_disbursements"].items.empty());
  EXPECT_TRUE(doc["family"]["chance_as_planned"].isNull());
}

}  // namespace
}  // namespace morva::report

namespace morva::report {
namespace {

// The market and the portfolio in the model, with the table's source and
// years; on history the start years, as many as paths; each person's and
// the family's figures on the three other markets, the chosen one's own
// where it is one of them, the history's worst start years worst first.
TEST(JsonExport, TheMarketsAndTheOtherMarkets) {
  MarketModel history = kModel;
  history.market = MarketKind::History;
  history.portfolio = PortfolioKind::AgeBased;
  for (const MarketModel& model : {kModel, history}) {
    const JsonValue doc = parse(exportJson(demo(), kDate, model));
    const JsonValue& m = doc["model"];
    EXPECT_EQ(m["market"].text, marketName(model.market));
    EXPECT_EQ(m["portfolio"].text, portfolioName(model.portfolio));
    EXPECT_EQ(m["fee"].number(), model.portfolio == PortfolioKind::Plan ? 0 : 0.25);
    EXPECT_NE(m["data"]["source"].text.find("1928-2024"), std::string::npos);
    EXPECT_EQ(m["data"]["first_year"].text, "1928");
    EXPECT_EQ(m["data"]["last_year"].text, "2024");
    EXPECT_EQ(m.has("start_years"), model.market == MarketKind::History);
    if (model.market == MarketKind::History) {
      const std::vector<JsonValue>& years = m["start_years"].items;
      // John's plan, the longer, has 17 rows: 97 - 17 + 1 start years.
      ASSERT_EQ(years.size(), 81u);
      EXPECT_EQ(years.front().text, "1928");
      EXPECT_EQ(years.back().text, "2008");
    }
    for (const JsonValue& p : doc["persons"].items) {
      const JsonValue& risk = p["risk"];
      const std::vector<JsonValue>& others = risk["other_markets"].items;
      ASSERT_EQ(others.size(), 3u);
      EXPECT_EQ(others[0]["portfolio"].text, "plan");
      EXPECT_EQ(others[1]["market"].text, "lognormal");
      EXPECT_EQ(others[1]["portfolio"].text, "age-based");
      EXPECT_EQ(others[2]["market"].text, "history");
      EXPECT_EQ(others[2]["paths"].text, "81");
      // The chosen market is one of the three: its figures again.
      const JsonValue& same = model.market == MarketKind::History ? others[2] : others[0];
      EXPECT_EQ(same["chance_as_planned"].text, risk["chance_as_planned"].text);
      EXPECT_EQ(same["lump_sum_for_90"].text, risk["lump_sum_for_90"].text);
      EXPECT_EQ(risk.has("worst_start_years"), model.market == MarketKind::History);
      const std::vector<JsonValue>& worst = others[2]["worst_start_years"].items;
      ASSERT_EQ(worst.size(), 3u);
      for (size_t k = 1; k < worst.size(); ++k)
        EXPECT_GE(worst[k - 1]["shortfall"].number(), worst[k]["shortfall"].number());
      for (const JsonValue& w : worst) {
        EXPECT_GE(w["start_year"].number(), 1928);
        EXPECT_LE(w["start_year"].number(), 2008);
        EXPECT_GT(w["first_short_year"].number(), 2026);
      }
    }
    // The family is paid on no more paths than each of its persons.
    const std::vector<JsonValue>& family = doc["family"]["other_markets"].items;
    ASSERT_EQ(family.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
      for (const JsonValue& p : doc["persons"].items)
        EXPECT_LE(family[k]["chance_with_lump_sums_needed"].number(),
                  p["risk"]["other_markets"].items[k]["chance_with_lump_sum_needed"].number());
  }
}

}  // namespace
}  // namespace morva::report
