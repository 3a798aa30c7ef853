#include "report/csv_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "plan/compute.h"
#include "plan/random_plans_for_tests.h"
#include "report/plan_analysis.h"

namespace morva::report {
namespace {

// A September date: row 0 is a whole school year (12 months), the
// computation's own rows. In January row 0 is its 8 months to August.
const ReportDate kDate{2026, 9, 21};
const ReportDate kJanuary{2027, 1, 15};

// An RFC 4180 reader: records end in CR LF; a quoted field may hold commas,
// CR LF and doubled quotes. Fails the test on anything else.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  size_t i = 0;
  bool quoted = false;
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      // The doubled quote is tested before the closing one: in "a""b" the second quote would
      // otherwise end the field after a.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        i += 2;
      } else if (c == '"') {
        quoted = false;
        ++i;
      } else {
        field += c;
        ++i;
      }
    } else if (c == '"' && field.empty()) {
      quoted = true;
      ++i;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
      ++i;
    } else if (c == '\r') {
      // With a CR as the last character, text[i + 1] is the string's terminating null, so this
      // fails the check without reading outside the string.
      EXPECT_EQ(text[i + 1], '\n') << "a bare CR at " << i;
      record.push_back(field);
      field.clear();
      records.push_back(record);
      record.clear();
      i += 2;
    } else {
      EXPECT_NE(c, '\n') << "a bare LF at " << i;
      EXPECT_NE(c, '"') << "a quote inside an unquoted field at " << i;
      field += c;
      ++i;
    }
  }
  EXPECT_FALSE(quoted);
  // A record is stored only at its CR LF, so anything still held here was cut off at the end of
  // the text.
  EXPECT_TRUE(record.empty() && field.empty()) << "the last record has no CR LF";
  return records;
}

float single(const std::string& text) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // Emptiness is checked apart: for an empty text strtof leaves end at the terminator, and the
  // second condition alone would pass.
  EXPECT_TRUE(!text.empty() && *end == '\0') << text;
  return v;
}

// An amount field: digits, a point and two decimals, within half a cent of
// the computation's single (the cent it shows is the nearest one).
void expectCents(const std::string& field, float exact) {
  const size_t point = field.find('.');
  const size_t digits = field[0] == '-' ? 1 : 0;
  // Ends this function when there is no point, as in the empty field of a figure that is not
  // finite; the arithmetic on point below would wrap around.
  ASSERT_NE(point, std::string::npos) << field;
  EXPECT_EQ(field.size(), point + 3) << field;
  EXPECT_GT(point, digits) << field;
  EXPECT_EQ(field.find_first_not_of("0123456789.", digits), std::string::npos) << field;
  char* end = nullptr;
  const double value = std::strtod(field.c_str(), &end);
  EXPECT_EQ(*end, '\0') << field;
  // For 438.32028 shown as 438.32 the difference is 0.00028, well within half a cent. The relative
  // term leaves room for rounding in double when the amount is large.
  EXPECT_LE(std::fabs(value - double(exact)), 0.005 + 1e-9 * std::fabs(double(exact))) << field << " for " << exact;
}

// The rows the CSV must hold for a person: in a month whose row 0 is a whole
// year, computePerson's own rows; else the rows re-timed to the date's month.
// Nothing for a plan that can not be computed.
std::optional<YearTable> expectedRows(const PlanningData& data, int n, const ReportDate& date) {
  PersonPlan person = data.person(n);
  YearTable table;
  if (computePerson(person, table) != ComputeResult::Computed) return std::nullopt;
  const int months = monthsToAugust(date.month);
  if (months == 12) return table;
  return retimedTable(data.person(n), months);
}

void expectCsvOfComputation(const PlanningData& data, const ReportDate& date = kDate) {
  const CsvExport out = exportCsv(data, date);
  const auto records = readCsv(out.csv);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0], (std::vector<std::string>{"person", "name", "row", "year", "age", "additions", "earnings",
                                                  "balance", "disbursement", "end_balance"}));
  size_t r = 1;
  int refused = 0;
  for (int n = 1; n <= data.personsInUse(); ++n) {
    const PersonPlan& person = data.person(n);
    const std::optional<YearTable> table = expectedRows(data, n, date);
    if (!table) {
      ++refused;
      EXPECT_NE(out.refusals.find("person " + std::to_string(n) + " ("), std::string::npos);
      continue;
    }
    for (int t = 0; t < table->rowsInUse(); ++t, ++r) {
      ASSERT_LT(r, records.size());
      const std::vector<std::string>& f = records[r];
      const YearRow& row = table->rows[t];
      ASSERT_EQ(f.size(), 10u) << "record " << r;
      EXPECT_EQ(f[0], std::to_string(n));
      EXPECT_EQ(std::stoi(f[2]), t);
      EXPECT_EQ(std::stoi(f[3]), firstFall(date) + t);
      EXPECT_EQ(single(f[4]), static_cast<float>(double(person.currentAge) + t));
      expectCents(f[5], row.additions);
      expectCents(f[6], row.earnings);
      expectCents(f[7], row.balance);
      expectCents(f[8], row.disbursement);
      expectCents(f[9], row.endBalance);
    }
  }
  EXPECT_EQ(r, records.size());
  size_t lines = 0;
  for (char c : out.refusals) lines += c == '\n';
  EXPECT_EQ(lines, static_cast<size_t>(refused));
}

TEST(CsvExport, DemonstrationRowsAreTheComputationsToTheCent) {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  expectCsvOfComputation(data);
  const CsvExport out = exportCsv(data, kDate);
  // Mary's first row and John's row 7, the first shortfall (the singles
  // 438.32028, 4821.523, 5628.402 and -806.8789).
  EXPECT_EQ(out.csv.rfind(std::string(kCsvHeader) + "\r\n1,Mary,0,2026,7,0.00,800.00,10800.00,0.00,10800.00\r\n", 0),
            0u)
      << out.csv;
  EXPECT_NE(out.csv.find("\r\n2,John,7,2033,19,0.00,438.32,4821.52,5628.40,-806.88\r\n"), std::string::npos) << out.csv;
}

// In January row 0 holds the 8 months to August: the fund grows by
// 1.08^(8/12) - 1 and the monthly deposits are those months' own. The rows
// are the re-timed rows, not the computation's whole first year.
TEST(CsvExport, JanuaryRowsAreTheRowsTimedToTheDate) {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  expectCsvOfComputation(data, kJanuary);
  const CsvExport out = exportCsv(data, kJanuary);
  EXPECT_EQ(out.csv.rfind(std::string(kCsvHeader) + "\r\n1,Mary,0,2026,7,0.00,526.46,10526.46,0.00,10526.46\r\n", 0),
            0u)
      << out.csv;
  EXPECT_NE(out.csv, exportCsv(data, kDate).csv);
}

// Row 0 is the school year in progress or about to start: the years stay
// from December to June and move on at the first of July.
TEST(CsvExport, TheYearsMoveOnInJulyNotAtNewYear) {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  struct Case {
    ReportDate date;
    const char* firstLine;
  };
  const Case cases[] = {
      {{2026, 6, 30}, "1,Mary,0,2025,"},
      {{2026, 7, 1}, "1,Mary,0,2026,"},
      {{2026, 12, 31}, "1,Mary,0,2026,"},
      {{2027, 1, 1}, "1,Mary,0,2026,"},
  };
  for (const Case& c : cases) {
    const std::string csv = exportCsv(data, c.date).csv;
    // The 2 skips the CR LF after the header, so the comparison starts at the first data line.
    EXPECT_EQ(csv.substr(std::string(kCsvHeader).size() + 2, std::string(c.firstLine).size()), c.firstLine)
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

TEST(CsvExport, RandomPlansRowsAreTheComputationsSingles) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomPlans random(seed);
    PlanningData data;
    data.personCount = static_cast<float>(seed % 11);
    for (int n = 1; n <= data.personsInUse(); ++n) data.person(n) = random.person(seed % 2 ? 10 : 0);
    expectCsvOfComputation(data);
    expectCsvOfComputation(data, kJanuary);
  }
}

TEST(CsvExport, NamesAreQuotedAndNeverFormulas) {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  data.person(1).name = "Smith, \"Mary\"";
  data.person(2).name = "=1+1";
  const CsvExport out = exportCsv(data, kDate);
  const auto records = readCsv(out.csv);
  // Record 1 is the first row of person 1 and the last record belongs to person 2, which holds as
  // long as both plans compute.
  EXPECT_EQ(records[1][1], "Smith, \"Mary\"");
  EXPECT_EQ(records.back()[1], "'=1+1");
  // Looks at the raw text as well, since readCsv has already undone the quoting in the records.
  EXPECT_NE(out.csv.find("\r\n1,\"Smith, \"\"Mary\"\"\",0,2026,"), std::string::npos);
}

// The CSV is valid UTF-8: a name's characters stay, a byte that is not
// UTF-8 is U+FFFD as in the report and the JSON; a refusal's line on
// standard error shows it as "?", as the screen does.
TEST(CsvExport, NamesAreValidUtf8) {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  data.person(1).name = "Zoë Brontë";
  data.person(2).name = "Andr\xe9 L\xc3";
  const CsvExport out = exportCsv(data, kDate);
  const auto records = readCsv(out.csv);
  EXPECT_EQ(records[1][1], "Zoë Brontë");
  EXPECT_EQ(records.back()[1], "Andr\uFFFD L\uFFFD");
  data.person(2).collegeCount = 7;
  EXPECT_EQ(exportCsv(data, kDate).refusals.substr(0, 21), "person 2 (Andr? L?): ");
}

TEST(CsvExport, NoPersonsIsTheHeaderAlone) {
  EXPECT_EQ(exportCsv(PlanningData{}, kDate).csv, std::string(kCsvHeader) + "\r\n");
}

}  // namespace
}  // namespace morva::report
