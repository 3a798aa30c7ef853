#include "report/json_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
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

const ReportDate kDate{2026, 12, 21};
const MarketModel kModel{12, 2000, 1989};

PlanningData demo() {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  return data;
}

JsonValue parse(const std::string& text) {
  std::string error;
  JsonValue value = JsonReader::read(text, error);
  EXPECT_EQ(error, "") << text.substr(0, 2000);
  return value;
}

// Money: digits, a point and two decimals, and within half a cent of the
// figure it stands for (the nearest cent).
void expectMoney(const JsonValue& v, double exact, const std::string& what) {
  ASSERT_EQ(v.kind, JsonValue::Kind::Number) << what;
  const size_t point = v.text.find('.');
  ASSERT_NE(point, std::string::npos) << what << " " << v.text;
  EXPECT_EQ(v.text.size(), point + 3) << what << " " << v.text;
  EXPECT_LE(std::fabs(v.number() - exact), 0.005 + 1e-9 * std::fabs(exact))
      << what << " " << v.text << " for " << exact;
}

void expectChance(const JsonValue& v, double exact, const std::string& what) {
  ASSERT_EQ(v.kind, JsonValue::Kind::Number) << what;
  EXPECT_EQ(v.text.find_first_of("eE"), std::string::npos) << what << " " << v.text;
  EXPECT_EQ(v.number(), exact) << what;
}

TEST(JsonReaderForTests, TakesTheGrammarAndNothingMore) {
  const char* good[] = {
      "{}", " [ ] ", "0", "-0.5", "1e-3", "\"a\\u00e9\\ud83d\\ude00\"", "{\"a\": [1, true, null, {\"b\": \"\"}]}\n",
  };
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
  json.key("m").money(816.6321f).key("n").money(NAN).key("s").single(12.5f).key("f").fraction(0.4023);
  json.key("list").beginArray().unsignedInteger(18446744073709551615u).boolean(false).null().endArray();
  json.endObject();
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

// The whole document against the computation and the market paths it is
// drawn from, person by person and row by row.
void expectExportOfComputation(const PlanningData& data, const ReportDate& date, const MarketModel& model) {
  const std::string text = exportJson(data, date, model);
  ASSERT_EQ(text.back(), '\n');
  const JsonValue doc = parse(text);
  EXPECT_EQ(doc.keys(), (std::vector<std::string>{"report_date", "model", "persons", "family"}));
  EXPECT_EQ(doc["model"].keys(), (std::vector<std::string>{"volatility", "paths", "seed"}));
  EXPECT_EQ(doc["model"]["volatility"].number(), model.volatility);
  EXPECT_EQ(doc["model"]["paths"].text, std::to_string(model.paths));
  EXPECT_EQ(doc["model"]["seed"].text, std::to_string(model.seed));

  const MarketShocks shocks(model);
  const std::vector<JsonValue>& persons = doc["persons"].items;
  ASSERT_EQ(persons.size(), static_cast<size_t>(data.personsInUse()));
  std::vector<PersonRisk> risks;
  std::vector<double> needed, for90;
  for (int n = 1; n <= data.personsInUse(); ++n) {
    SCOPED_TRACE("person " + std::to_string(n));
    const JsonValue& p = persons[static_cast<size_t>(n - 1)];
    PersonPlan person = data.person(n);
    YearTable table;
    const ComputeResult result = computePerson(person, table);
    EXPECT_EQ(p["number"].text, std::to_string(n));
    EXPECT_EQ(p["name"].text, displayName(data.person(n), n));
    risks.push_back(personRisk(data.person(n), shocks));
    needed.push_back(std::max(0.0f, person.lumpSumNeeded));
    for90.push_back(risks.back().lumpSumFor90);
    if (result != ComputeResult::Computed) {
      EXPECT_EQ(p.keys(), (std::vector<std::string>{"number", "name", "computable", "reason"}));
      EXPECT_EQ(p["computable"].kind, JsonValue::Kind::Boolean);
      EXPECT_FALSE(p["computable"].boolean);
      EXPECT_EQ(p["reason"].text, refusalText(result));
      continue;
    }
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"number", "name", "computable", "adjusted_total_cost",
                                                  "lump_sum_needed", "monthly_deposit_needed", "rows", "risk"}));
    EXPECT_TRUE(p["computable"].boolean);
    expectMoney(p["adjusted_total_cost"], person.adjustedTotalCost, "adjusted_total_cost");
    expectMoney(p["lump_sum_needed"], person.lumpSumNeeded, "lump_sum_needed");
    expectMoney(p["monthly_deposit_needed"], person.monthlyDepositNeeded, "monthly_deposit_needed");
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
              (std::vector<std::string>{"chance_as_planned", "chance_with_lump_sum_needed", "lump_sum_for_90",
                                        "lump_sum_for_75", "monthly_for_90", "monthly_for_75", "end_balance_p10",
                                        "end_balance_p50", "end_balance_p90"}));
    expectChance(risk["chance_as_planned"], exact.chanceAsPlanned, "chance_as_planned");
    expectChance(risk["chance_with_lump_sum_needed"], exact.chanceWithLumpSumNeeded, "chance_with_lump_sum_needed");
    expectMoney(risk["lump_sum_for_90"], exact.lumpSumFor90, "lump_sum_for_90");
    expectMoney(risk["lump_sum_for_75"], exact.lumpSumFor75, "lump_sum_for_75");
    expectMoney(risk["monthly_for_90"], exact.monthlyFor90, "monthly_for_90");
    expectMoney(risk["monthly_for_75"], exact.monthlyFor75, "monthly_for_75");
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
  EXPECT_EQ(family.keys(), (std::vector<std::string>{"yearly_disbursements", "chance_as_planned",
                                                     "chance_with_lump_sums_needed", "chance_with_lump_sums_for_90"}));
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
  expectExportOfComputation(demo(), {2027, 6, 30}, {0, 100, 7});
}

TEST(JsonExport, RandomPlansGiveValidDocumentsOfTheirFigures) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomPlans random(seed);
    PlanningData data;
    data.personCount = static_cast<float>(seed % 11);
    for (int n = 1; n <= data.personsInUse(); ++n) data.person(n) = random.person(seed % 2 ? 10 : 0);
    expectExportOfComputation(data, kDate, {12, 100, seed});
  }
}

// With no volatility every path is the plan: the chances are 0 or 1 and the
// amounts for any chance are the exact amounts the plan needs, which for the
// sample are the screens' lump sums.
TEST(JsonExport, NoVolatilityIsThePlanItself) {
  const JsonValue doc = parse(exportJson(demo(), kDate, {0, 100, 1989}));
  const char* lumpSums[] = {"7515.23", "5275.17"};
  for (size_t k = 0; k < 2; ++k) {
    const JsonValue& p = doc["persons"].items[k];
    EXPECT_EQ(p["lump_sum_needed"].text, lumpSums[k]);
    EXPECT_EQ(p["risk"]["lump_sum_for_90"].text, lumpSums[k]);
    EXPECT_EQ(p["risk"]["lump_sum_for_75"].text, lumpSums[k]);
    EXPECT_EQ(p["risk"]["chance_as_planned"].text, "0");
  }
  EXPECT_EQ(doc["family"]["chance_as_planned"].text, "0");
  EXPECT_EQ(doc["family"]["chance_with_lump_sums_for_90"].text, "1");
}

TEST(JsonExport, OneSeedGivesTheSameBytes) {
  const std::string first = exportJson(demo(), kDate, kModel);
  EXPECT_EQ(exportJson(demo(), kDate, kModel), first);
  EXPECT_NE(exportJson(demo(), kDate, {12, 2000, 1990}), first);
}

// The family's years: each person's bill in the calendar year of its row,
// once, and each year's total the sum of what its persons pay.
TEST(JsonExport, TheFamilysYearlyTotalsAddUpThePersonsDisbursements) {
  PlanningData data = demo();
  data.personCount = 4;
  data.person(3) = data.person(1);  // Mary's twin: the same years
  data.person(3).name = "Ann";
  data.person(4) = data.person(2);
  data.person(4).currentAge += 3;  // three years ahead of John
  data.person(4).name = "Paul";
  const JsonValue doc = parse(exportJson(data, {2027, 3, 1}, {12, 100, 1989}));

  std::map<std::pair<long, int>, long> expected;  // (year, person) -> cents
  for (const JsonValue& p : doc["persons"].items)
    for (const JsonValue& r : p["rows"].items) {
      const long paid = std::lround(r["disbursement"].number() * 100);
      if (paid != 0) expected[{std::stol(r["year"].text), std::stoi(p["number"].text)}] = paid;
    }
  ASSERT_FALSE(expected.empty());
  std::map<std::pair<long, int>, long> found;
  long lastYear = 0;
  for (const JsonValue& y : doc["family"]["yearly_disbursements"].items) {
    const long year = std::stol(y["year"].text);
    EXPECT_GT(year, lastYear);
    lastYear = year;
    long sum = 0;
    ASSERT_FALSE(y["by_person"].items.empty()) << year;
    for (const JsonValue& b : y["by_person"].items) {
      EXPECT_EQ(b.keys(), (std::vector<std::string>{"number", "amount"}));
      const long paid = std::lround(b["amount"].number() * 100);
      EXPECT_TRUE(found.emplace(std::make_pair(year, std::stoi(b["number"].text)), paid).second);
      sum += paid;
    }
    EXPECT_EQ(std::lround(y["total"].number() * 100), sum) << year;
  }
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
  EXPECT_EQ(doc["report_date"].text, "2026-12-21");
  EXPECT_TRUE(doc["persons"].items.empty());
  EXPECT_TRUE(doc["family"]["yearly_disbursements"].items.empty());
  EXPECT_TRUE(doc["family"]["chance_as_planned"].isNull());
}

}  // namespace
}  // namespace morva::report
