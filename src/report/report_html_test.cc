// The report read back as a reader would: every figure on its pages against
// computePerson run here on copies of the persons, the chart's shapes against
// the table, escaping, refusals and the sizes of the data.
#include "report/report_html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "plan/compute.h"
#include "plan/random_plans_for_tests.h"
#include "report/report_parse_for_tests.h"
#include "report/report_text.h"

namespace morva::report {
namespace {

using namespace morva::report::testing;

// Late in December the school year in progress began in the fall of the same calendar year, so row
// t stands for the year kDate.year + t. The year column and the chart's year labels are checked
// with that sum; a date whose first fall lies in another year would break both checks.
const ReportDate kDate{2026, 12, 21};

// Each call returns a fresh copy, so a test can change persons without touching another's. The
// second output of the loader is not needed here.
PlanningData demo() {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  return data;
}

// The persons are drawn one after another from a single generator, so adding or removing a draw
// changes the persons after it. Callers ask for 1 to 10.
PlanningData randomData(std::uint32_t seed, int persons, int hostileOneIn) {
  RandomPlans random(seed);
  PlanningData data;
  data.personCount = static_cast<float>(persons);
  for (int n = 1; n <= persons; ++n) data.person(n) = random.person(hostileOneIn);
  return data;
}

// A plan of 31 rows with three colleges, items F to I in use.
PersonPlan longPlan(int n) {
  PersonPlan p;
  p.name = "Child " + std::to_string(n);
  p.currentAge = 1;
  p.collegeCount = 3;
  // The cost here and the deposit below grow with n, so a page that shows another person's figures
  // does not match.
  p.college(1) = {"Local C/C", 18, 1000.0f + 100 * n, 4, 5, 0};
  p.college(2) = {"Regular U", 22, 4000, 4, 5, 0};
  // The last college runs 4 years from age 28, so its last year is age 31; from age 1 that makes
  // 31 rows. Ages 26 and 27 lie between two colleges and carry no cost.
  p.college(3) = {"Graduate U", 28, 6000, 4, 8, 0};
  p.lumpSumAmount = 2000;
  p.lumpSumYear = 3;
  p.monthlyAmount = static_cast<float>(10 * n);
  p.monthlyStartYear = 2;
  p.currentFund = 5000;
  p.growthRate = 7;
  return p;
}

// A whole-dollar (or cent) figure as written equals the single rounded half
// away from zero.
void expectAmount(const std::string& text, float value, bool cents, const std::string& where) {
  const double scale = cents ? 100 : 1;
  // Rounds the magnitude and then puts the sign back, so -2.5 becomes -3 and 2.5 becomes 3. The
  // work is done in double, so scaling to cents adds no float rounding of its own.
  const double expected = std::round(std::fabs(double(value)) * scale) / scale * (value < 0 ? -1 : 1);
  // A small negative such as -0.3 rounds to -0.0; it compares equal to 0 anyway, and the
  // replacement keeps the minus sign out of a failure message.
  EXPECT_EQ(amount(text), expected == 0 ? 0.0 : expected) << where << ": " << text << " for " << value;
}

// Whether the plan's rows with a first row of `months`, `lump` added now
// and `monthly` a month more from now, pay every bill.
bool paysEveryRow(const PersonPlan& person, int months, double lump, double monthly) {
  const std::optional<YearTable> rows = retimedTable(person, months, lump, monthly);
  return rows && rowsPaid(rows->rows.data(), rows->rowsInUse());
}

// The report's fixed-rate figures are exact for its rows: they pay every
// bill, and a cent less leaves one unpaid.
void expectExactFigures(const PersonPlan& person, int months, double lump, double monthly, const std::string& at) {
  if (lump > 0) {
    EXPECT_TRUE(paysEveryRow(person, months, lump, 0)) << at << " lump " << lump;
    EXPECT_FALSE(paysEveryRow(person, months, lump - 0.01, 0)) << at << " lump " << lump;
  }
  if (monthly > 0 && std::isfinite(monthly)) {
    EXPECT_TRUE(paysEveryRow(person, months, 0, monthly)) << at << " monthly " << monthly;
    EXPECT_FALSE(paysEveryRow(person, months, 0, monthly - 0.01)) << at << " monthly " << monthly;
  }
}

// Every figure of every page against the computation: the year table the
// computation's own rows (bit for bit when the first row is a whole year,
// from a September report), else its rows timed from the report's month;
// the fixed-rate figures exact for those rows.
void expectFiguresOfComputation(const PlanningData& data, const std::string& html, const ReportDate& date = kDate) {
  const int months = monthsToAugust(date.month);
  const std::vector<std::string> all = pages(html);
  const int persons = data.personsInUse();
  ASSERT_EQ(all.size(), static_cast<size_t>(persons + 1));
  double cost = 0, fund = 0, lump = 0, monthly = 0;
  const std::vector<std::vector<std::string>> totals = tableRows(all.back(), "totals", "person");
  ASSERT_EQ(totals.size(), static_cast<size_t>(persons));

  for (int n = 1; n <= persons; ++n) {
    const std::string& page = all[n - 1];
    const std::string where = "person " + std::to_string(n);
    PersonPlan person = data.person(n);
    YearTable computed;
    const ComputeResult result = computePerson(person, computed);
    const PersonAnalysis analysis = analysePerson(data.person(n), n, nullptr, months);
    if (result != ComputeResult::Computed) {
      EXPECT_FALSE(analysis.computed()) << where;
    }
    if (!analysis.computed()) {
      EXPECT_NE(page.find("**** PLAN CAN NOT BE COMPUTED ****"), std::string::npos) << where;
      EXPECT_NE(page.find(refusalText(analysis.result)), std::string::npos) << where;
      EXPECT_NE(page.find("<p class=\"refusal-help\">"), std::string::npos) << where;
      EXPECT_EQ(page.find("<svg"), std::string::npos) << where;
      EXPECT_EQ(page.find("<table class=\"years\">"), std::string::npos) << where;
      EXPECT_EQ(page.find("<table class=\"grid\">"), std::string::npos) << where;
      EXPECT_NE(totals[n - 1].back().find("PLAN CAN NOT BE COMPUTED"), std::string::npos) << where;
      continue;
    }
    EXPECT_EQ(page.find("CAN NOT BE COMPUTED"), std::string::npos) << where;
    const std::vector<std::string>& line = totals[n - 1];
    ASSERT_EQ(line.size(), 9u) << where;
    EXPECT_EQ(line[0], std::to_string(n));
    expectAmount(line[5], person.adjustedTotalCost, false, where);
    expectAmount(line[6], person.currentFund, false, where);
    EXPECT_EQ(line[7], dollars(analysis.lumpSumNow)) << where;
    EXPECT_EQ(line[8], dollarsAndCents(analysis.monthlyFromNow)) << where;
    cost += person.adjustedTotalCost;
    fund += person.currentFund;
    lump += analysis.lumpSumNow;
    monthly += analysis.monthlyFromNow;
    if (person.collegesInUse() == 0 || !(person.totalYears > 0)) {
      EXPECT_NE(page.find("No college is planned for " + htmlEscape(displayName(person, n)) + "."), std::string::npos)
          << where;
      EXPECT_EQ(page.find("<svg"), std::string::npos) << where;
      EXPECT_EQ(page.find("<table class=\"chances\">"), std::string::npos) << where;
      continue;
    }
    expectExactFigures(data.person(n), months, analysis.lumpSumNow, analysis.monthlyFromNow, where);

    const std::optional<YearTable> timed = retimedTable(data.person(n), months);
    ASSERT_TRUE(timed.has_value()) << where;
    const YearTable& table = months == 12 ? computed : *timed;
    if (months == 12) {
      for (int t = 0; t < computed.rowsInUse(); ++t)
        EXPECT_EQ(std::memcmp(&timed->rows[t], &computed.rows[t], sizeof(YearRow)), 0) << where << " row " << t;
    }
    const auto rows = tableRows(page, "years", "row");
    ASSERT_EQ(rows.size(), static_cast<size_t>(table.rowsInUse())) << where;
    for (size_t t = 0; t < rows.size(); ++t) {
      const std::vector<std::string>& r = rows[t];
      const YearRow& row = table.rows[t];
      const std::string at = where + " row " + std::to_string(t);
      ASSERT_EQ(r.size(), 7u) << at;
      if (t == 0)
        EXPECT_NE(r[0].find("Aug " + std::to_string(firstFall(date) + 1)), std::string::npos) << at << r[0];
      else
        EXPECT_EQ(std::stoi(r[0]), firstFall(date) + static_cast<int>(t)) << at;
      EXPECT_NEAR(std::stod(r[1]), double(person.currentAge) + t, 0.005) << at;
      expectAmount(r[2], row.additions, false, at);
      expectAmount(r[3], row.earnings, false, at);
      expectAmount(r[4], row.balance, false, at);
      expectAmount(r[5], row.disbursement, false, at);
      expectAmount(r[6], row.endBalance, false, at);
    }

    // The grid: each cell as the analysis found it, the plan's own cell
    // with the page's own fixed-rate figures.
    const auto grid = tableRows(page, "grid", "rate");
    ASSERT_EQ(grid.size(), kGrowthSteps.size()) << where;
    for (size_t g = 0; g < kGrowthSteps.size(); ++g) {
      for (size_t i = 0; i < kInflationSteps.size(); ++i) {
        const GridCell& found = analysis.grid[g][i];
        const std::string text = grid[g][1 + i];
        const std::string at = where + " grid " + std::to_string(g) + "," + std::to_string(i);
        const bool own = kGrowthSteps[g] == 0 && kInflationSteps[i] == 0;
        EXPECT_EQ(text.find("this plan") != std::string::npos, own) << at;
        if (own) {
          ASSERT_TRUE(found.computed) << at;
          EXPECT_EQ(found.lumpSumNeeded, static_cast<float>(analysis.lumpSumNow)) << at;
          EXPECT_EQ(found.monthlyDepositNeeded, static_cast<float>(analysis.monthlyFromNow)) << at;
        }
        if (!found.computed) {
          EXPECT_NE(text.find("can not be computed"), std::string::npos) << at;
          continue;
        }
        expectAmount(between(text, "<span class=\"need-lump\">", "</span>"), found.lumpSumNeeded, false, at);
        expectAmount(between(text, "<span class=\"need-monthly\">", "</span>"), found.monthlyDepositNeeded, true, at);
      }
    }
    // The screens' figures, named once.
    const std::string screens = between(page, "<p class=\"screens\">", "</p>");
    EXPECT_NE(screens.find(dollars(person.lumpSumNeeded) + " now or " + dollarsAndCents(person.monthlyDepositNeeded) +
                           " a month"),
              std::string::npos)
        << where << screens;
  }
  const auto sums = tableRows(all.back(), "totals", "sum");
  ASSERT_EQ(sums.size(), 1u);
  ASSERT_EQ(sums[0].size(), 5u);
  EXPECT_NEAR(amount(sums[0][1]), cost, 0.5) << "totals";
  EXPECT_NEAR(amount(sums[0][2]), fund, 0.5) << "totals";
  EXPECT_NEAR(amount(sums[0][3]), lump, 0.5) << "totals";
  EXPECT_NEAR(amount(sums[0][4]), monthly, 0.005) << "totals";
}

// A September report: its first row is a whole school year.
const ReportDate kSeptember{2026, 9, 15};

TEST(ReportHtml, DemonstrationFiguresAreTheComputation) {
  const PlanningData data = demo();
  // From September the first row is a whole school year: the screens' rows,
  // and the screens' lump sums.
  const std::string html = reportHtml(data, kSeptember, "the demonstration sample", kFewPaths);
  expectFiguresOfComputation(data, html, kSeptember);
  const std::vector<std::string> all = pages(html);
  const auto sums = tableRows(all.back(), "totals", "sum");
  EXPECT_EQ(sums[0][1], "$81,661");
  EXPECT_EQ(sums[0][2], "$15,000");
  EXPECT_EQ(sums[0][3], "$12,790");
  EXPECT_NE(all[0].find("<td class=\"num neg\">-$27,269</td>"), std::string::npos);
  // Other months: the rows and the figures timed from the report's month.
  for (const ReportDate& date : {kDate, ReportDate{2027, 1, 15}, ReportDate{2026, 7, 1}, ReportDate{2027, 6, 30}}) {
    SCOPED_TRACE(longDate(date));
    expectFiguresOfComputation(data, reportHtml(data, date, "the demonstration sample", kFewPaths), date);
  }
}

// Row 0 shows its months, from the report's month to the August that ends
// its school year; later rows their school years.
TEST(ReportHtml, FirstRowShowsItsMonths) {
  struct Case {
    ReportDate date;
    const char* row0;
    const char* row1;
  };
  const Case cases[] = {
      {{2027, 1, 15}, "Jan\u2013Aug 2027", "2027\u201328"},
      {{2026, 7, 1}, "Jul 2026\u2013Aug 2027", "2027\u201328"},
      {{2026, 9, 15}, "Sep 2026\u2013Aug 2027", "2027\u201328"},
      {{2026, 12, 21}, "Dec 2026\u2013Aug 2027", "2027\u201328"},
      {{2026, 6, 30}, "Jun\u2013Aug 2026", "2026\u201327"},
      {{2099, 8, 1}, "Aug 2099\u2013Aug 2100", "2100\u201301"},
  };
  const PlanningData data = demo();
  for (const Case& c : cases) {
    const auto rows = tableRows(pages(reportHtml(data, c.date, "the data files", kFewPaths))[0], "years", "row");
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], c.row0) << longDate(c.date);
    EXPECT_EQ(rows[1][0], c.row1) << longDate(c.date);
  }
}

// The screens' figures are named once, with why they differ.
TEST(ReportHtml, NamesTheScreensFiguresOnceWithWhy) {
  const PlanningData data = demo();
  PersonPlan mary = data.person(1);
  YearTable table;
  ASSERT_EQ(computePerson(mary, table), ComputeResult::Computed);
  const std::string page = pages(reportHtml(data, {2027, 1, 15}, "the data files", kFewPaths))[0];
  const std::string figures =
      dollars(mary.lumpSumNeeded) + " now or " + dollarsAndCents(mary.monthlyDepositNeeded) + " a month";
  EXPECT_NE(page.find("The planning screens count this school year as a whole year from September 2026: " + figures +
                      "; this report counts its 8 months from January 2027."),
            std::string::npos);
  size_t times = 0;
  for (size_t at = page.find(dollars(mary.lumpSumNeeded)); at != std::string::npos;
       at = page.find(dollars(mary.lumpSumNeeded), at + 1))
    ++times;
  EXPECT_EQ(times, 1u);
}

// A plan saved more than 90 days before the report says so first.
TEST(ReportHtml, AnOldSaveSaysSoFirst) {
  struct Case {
    std::optional<ReportDate> savedOn;
    bool says;
  };
  const ReportDate date{2027, 1, 15};
  const Case cases[] = {
      {std::nullopt, false},
      {ReportDate{2026, 3, 3}, true},
      {ReportDate{2026, 10, 17}, false},  // 90 days
      {ReportDate{2026, 10, 16}, true},   // 91 days
      {ReportDate{2027, 1, 15}, false},
      {ReportDate{2027, 2, 1}, false},  // after the report's day (a clock set back)
      {ReportDate{1999, 12, 31}, true},
  };
  for (const Case& c : cases) {
    const std::string html = reportHtml(demo(), date, "the data files", kFewPaths, nullptr, c.savedOn);
    const std::string first = between(html, "<body>\n", "\n");
    const std::string at = c.savedOn ? longDate(*c.savedOn) : "never";
    if (c.says)
      EXPECT_EQ(first, "<p class=\"stale\">Figures as saved on " + std::to_string(c.savedOn->day) + " " +
                           monthName(c.savedOn->month) + " " + std::to_string(c.savedOn->year) +
                           ": update the ages, the fund and the costs in TOLVER.</p>")
          << at;
    else
      EXPECT_EQ(html.find("Figures as saved on"), std::string::npos) << at;
  }
  EXPECT_NE(reportHtml(demo(), date, "the data files", kFewPaths, nullptr, ReportDate{2026, 3, 3})
                .find("Figures as saved on 3 March 2026: update the ages, the fund and the costs in TOLVER."),
            std::string::npos);
}

// A person with no college says so, with nothing to add and no chances.
TEST(ReportHtml, NoCollegePlanned) {
  PlanningData data = demo();
  data.personCount = 3;
  data.person(3) = PersonPlan{};
  data.person(3).name = "Ann";
  data.person(3).currentAge = 4;
  data.person(3).currentFund = 1000;
  data.person(3).growthRate = 5;
  PersonPlan check = data.person(3);
  YearTable table;
  ASSERT_EQ(computePerson(check, table), ComputeResult::Computed);
  const std::string html = reportHtml(data, kDate, "the data files", kFewPaths);
  expectFiguresOfComputation(data, html);
  const std::string page = pages(html)[2];
  EXPECT_NE(page.find("No college is planned for Ann."), std::string::npos);
  EXPECT_EQ(page.find("100 %"), std::string::npos);
  EXPECT_EQ(page.find("added now"), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
}

// A cell of the grid is the plan typed with the rates of its row and
// column: John grows at 10% with college inflation 5%, so his corners are
// John at 8% and 4%, and at 12% and 6%. John at 2% shows 0% as 1%.
TEST(PlanAnalysis, GridCellsAreThePlanTypedWithTheirRates) {
  struct Case {
    float growthRate, inflationRate;  // the plan's own
    size_t g, i;                      // the cell
    float cellGrowth, cellInflation;  // the plan typed for that cell
    bool replaced;
  };
  const Case cases[] = {
      {10, 5, 0, 0, 8, 4, false},
      {10, 5, 4, 2, 12, 6, false},
      {10, 5, 3, 1, 11, 5, false},
      {2, 5, 0, 1, 1, 5, true},
  };
  for (const Case& c : cases) {
    for (int months : {12, 8}) {
      PersonPlan john = demo().person(2);
      john.growthRate = c.growthRate;
      john.college(1).inflationRate = c.inflationRate;
      const PersonAnalysis a = analysePerson(john, 2, nullptr, months);
      PersonPlan typed = demo().person(2);
      typed.growthRate = c.cellGrowth;
      typed.college(1).inflationRate = c.cellInflation;
      const GridCell& cell = a.grid[c.g][c.i];
      const std::string at = "cell " + std::to_string(c.g) + "," + std::to_string(c.i) + " of K " +
                             std::to_string(c.growthRate) + ", " + std::to_string(months) + " months";
      ASSERT_TRUE(cell.computed) << at;
      // The cell keeps its figures as singles: to the cent they are exact.
      expectExactFigures(typed, months, std::round(double(cell.lumpSumNeeded) * 100) / 100,
                         std::round(double(cell.monthlyDepositNeeded) * 100) / 100, at);
      EXPECT_EQ(cell.growthReplaced, c.replaced) << at;
    }
  }
}

TEST(ReportHtml, RandomPlansFiguresAreTheComputation) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const PlanningData data = randomData(seed, 1 + static_cast<int>(seed % 10), seed % 3 == 0 ? 12 : 0);
    const ReportDate date = seed % 2 == 0 ? kDate : kSeptember;
    expectFiguresOfComputation(data, reportHtml(data, date, "the data files", kFewPaths), date);
  }
}

TEST(ReportHtml, TenPersonsOfThreeCollegesAndThirtyOneRows) {
  PlanningData data;
  data.personCount = 10;
  for (int n = 1; n <= 10; ++n) data.person(n) = longPlan(n);
  const std::string html = reportHtml(data, kDate, "the data files", kFewPaths);
  expectFiguresOfComputation(data, html);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(tableRows(pages(html)[n], "years", "row").size(), 31u);
}

TEST(ReportHtml, NoPersons) {
  const PlanningData data;
  const std::string html = reportHtml(data, kDate, "the data files", kFewPaths);
  const std::vector<std::string> all = pages(html);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(all[0].find("No persons are set up."), std::string::npos);
  const auto sums = tableRows(all[0], "totals", "sum");
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_EQ(sums[0], (std::vector<std::string>{"Totals", "$0", "$0", "$0", "$0.00"}));
}

TEST(ReportHtml, UncomputablePlanShowsItsRefusal) {
  PlanningData data = demo();
  data.personCount = 3;
  data.person(3) = data.person(2);
  data.person(3).name = "Late";
  data.person(3).currentAge = 19;  // college 1 starts at 18
  const std::string html = reportHtml(data, kDate, "the data files", kFewPaths);
  expectFiguresOfComputation(data, html);
  const std::string page = pages(html)[2];
  EXPECT_NE(page.find("**** PLAN CAN NOT BE COMPUTED ****"), std::string::npos);
  EXPECT_NE(page.find("First College Starts Before Current Age"), std::string::npos);
  EXPECT_EQ(page.find("class=\"summary\""), std::string::npos);
  EXPECT_NE(page.find(htmlEscape("The first college starts at an age below the current age: raise the college's "
                                 "starting age, or enter the current age again.")),
            std::string::npos);
  EXPECT_NE(html.find("1 plan can not be computed and is left out of the totals."), std::string::npos);
  EXPECT_NE(pages(html).back().find(htmlEscape("Late's plan can not be computed and is left out.")), std::string::npos);
  // Mary and John alone make the totals.
  const std::string september = reportHtml(data, kSeptember, "the data files", kFewPaths);
  EXPECT_EQ(tableRows(pages(september).back(), "totals", "sum")[0][3], "$12,790");
}

TEST(ReportHtml, NamesShowAsTypedAndRunNothing) {
  PlanningData data = demo();
  data.person(1).name = "<script>alert(1)</script>";
  data.person(2).name = "&amp; \"Jo\" O'Neil";
  data.person(2).college(1).name = "<img src=x onerror=alert(2)>";
  const std::string html = reportHtml(data, kDate, "the data files", kFewPaths);
  // The report's own scripts alone: each person's paths and the what-if.
  EXPECT_EQ(elements(html, "<script", ">").size(), 3u);
  EXPECT_EQ(elements(html, "<script type=\"text/plain\" class=\"whatif-paths\"", ">").size(), 2u);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("1. &lt;script&gt;alert(1)&lt;/script&gt;</h2>"), std::string::npos);
  EXPECT_NE(html.find("2. &amp;amp; &quot;Jo&quot; O&#39;Neil</h2>"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(2)&gt;"), std::string::npos);
  EXPECT_NE(html.find("&amp;amp; &quot;Jo&quot; O&#39;Neil&#39;s 4 years of college"), std::string::npos);
}

TEST(ReportHtml, SelfContained) {
  const std::string html = reportHtml(demo(), kDate, "the demonstration sample", kFewPaths);
  std::string lower = html;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* piece : {" src=", "href=", "url(", "@import", "<link", "<iframe", "<object", "fetch(",
                            "xmlhttprequest", "import(", "websocket"})
    EXPECT_EQ(lower.find(piece), std::string::npos) << piece;
  // One script of the report's own, and each person's paths as plain text.
  EXPECT_EQ(elements(lower, "<script>", "</script>").size(), 1u);
  EXPECT_EQ(elements(lower, "<script", ">").size(), 3u);
  // The one address is the SVG namespace, which is a name and never fetched.
  size_t addresses = 0;
  for (size_t at = lower.find("http"); at != std::string::npos; at = lower.find("http", at + 1)) {
    EXPECT_EQ(lower.compare(at, 26, "http://www.w3.org/2000/svg"), 0);
    ++addresses;
  }
  EXPECT_EQ(addresses, 3u);  // one chart a person and the family's
}

// The fixed-rate sentence, in calendar years and months; {L} and {M} stand
// for the analysis's own lump sum and monthly deposit as shown.
TEST(ReportHtml, Sentences) {
  struct Case {
    const char* what;
    PersonPlan person;
    ReportDate date;
    std::string sentence;
  };
  const PlanningData sample = demo();
  PersonPlan funded = sample.person(2);
  funded.currentFund = 20000;
  PersonPlan quarter = sample.person(2);
  quarter.currentAge = 11.75f;  // college in 6.25 years: the row of year 6
  PersonPlan startsNow = sample.person(2);
  startsNow.currentAge = 18;
  startsNow.name = "";
  PersonPlan saving = sample.person(2);
  saving.monthlyAmount = 50;
  PersonPlan cleared;
  const Case cases[] = {
      {"Mary", sample.person(1), kDate,
       "To pay for Mary's 6 years of college, fall 2037 to spring 2043, add {L} to the fund now, or save {M} a "
       "month from December 2026 to August 2037, on top of what is already planned."},
      {"Mary later",
       sample.person(1),
       {2030, 3, 1},
       "To pay for Mary's 6 years of college, fall 2040 to spring 2046, add {L} to the fund now, or save {M} a "
       "month from March 2030 to August 2040, on top of what is already planned."},
      // Row 0 is the school year in progress or about to start: the dates
      // move on the first of July, not at New Year.
      {"Mary on June 30",
       sample.person(1),
       {2026, 6, 30},
       "To pay for Mary's 6 years of college, fall 2036 to spring 2042, add {L} to the fund now, or save {M} a "
       "month from June 2026 to August 2036, on top of what is already planned."},
      {"Mary on July 1",
       sample.person(1),
       {2026, 7, 1},
       "To pay for Mary's 6 years of college, fall 2037 to spring 2043, add {L} to the fund now, or save {M} a "
       "month from July 2026 to August 2037, on top of what is already planned."},
      {"Mary on January 1",
       sample.person(1),
       {2027, 1, 1},
       "To pay for Mary's 6 years of college, fall 2037 to spring 2043, add {L} to the fund now, or save {M} a "
       "month from January 2027 to August 2037, on top of what is already planned."},
      {"funded", funded, kDate,
       "John's plan as it stands pays for 4 years of college, fall 2032 to spring 2036; nothing more needs to be "
       "added."},
      {"quarter age", quarter, kDate,
       "To pay for John's 4 years of college, fall 2032 to spring 2036, add {L} to the fund now, or save {M} a "
       "month from December 2026 to August 2032, on top of what is already planned."},
      // College in the school year in progress: the deposits of its months.
      {"starts now", startsNow, kDate,
       "To pay for Person 2's 4 years of college, fall 2026 to spring 2030, add {L} to the fund now, or save {M} a "
       "month from December 2026 to August 2027, on top of what is already planned."},
      {"saving", saving, kDate,
       "To pay for John's 4 years of college, fall 2032 to spring 2036, add {L} to the fund now, or save {M} a "
       "month from December 2026 to August 2032, on top of the $50.00 a month already planned."},
      {"cleared", cleared, kDate, "No college is planned for Person 2."},
  };
  for (const Case& c : cases) {
    const PersonAnalysis a = analysePerson(c.person, 2, nullptr, monthsToAugust(c.date.month));
    ASSERT_TRUE(a.computed()) << c.what;
    std::string expected = c.sentence;
    for (const auto& [key, value] : {std::pair{std::string("{L}"), dollars(a.lumpSumNow)},
                                     std::pair{std::string("{M}"), dollarsAndCents(a.monthlyFromNow)}})
      if (expected.find(key) != std::string::npos) expected.replace(expected.find(key), key.size(), value);
    EXPECT_EQ(summarySentence(a, c.date), expected) << c.what;
  }
}

// The chart read as a reader reads it: the amounts on the y axis give the
// scale; the points, the bars and the zero line are then where the table says.
void expectChartOfTable(const PersonAnalysis& a, const std::string& page) {
  const std::string svg = between(between(page, "<figure class=\"chart\">", "</figure>"), "<svg", "</svg>");
  ASSERT_FALSE(svg.empty());
  const std::vector<std::string> labels = elements(svg, "<text class=\"ylabel\"", "</text>");
  ASSERT_GE(labels.size(), 2u);
  const double y0 = std::stod(attribute(labels.front(), "y")), v0 = amount(inner(labels.front()));
  const double y1 = std::stod(attribute(labels.back(), "y")), v1 = amount(inner(labels.back()));
  ASSERT_NE(v0, v1);
  const double perPixel = (v1 - v0) / (y1 - y0);
  const auto valueAt = [&](double y) { return v0 + (y - y0) * perPixel; };
  const auto yOf = [&](double v) { return y0 + (v - v0) / perPixel; };
  const double tolerance = std::fabs(perPixel) * 0.011 + 1e-6 * std::fabs(v1 - v0);
  for (const std::string& label : labels)
    EXPECT_NEAR(valueAt(std::stod(attribute(label, "y"))), amount(inner(label)), tolerance) << label;

  const std::string zero = elements(svg, "<line class=\"zero\"", "/>").at(0);
  EXPECT_EQ(attribute(zero, "y1"), attribute(zero, "y2"));
  EXPECT_NEAR(std::stod(attribute(zero, "y1")), yOf(0), 0.011);

  const auto series = [&](const char* cls) {
    const std::vector<std::string> lines = elements(svg, std::string("<polyline class=\"") + cls + "\"", "/>");
    return lines.empty() ? std::vector<std::pair<double, double>>{} : points(lines[0]);
  };
  const int rows = a.rows();
  const auto plan = series("plan");
  ASSERT_EQ(plan.size(), static_cast<size_t>(rows));
  for (int t = 0; t < rows; ++t) {
    EXPECT_NEAR(valueAt(plan[t].second), a.table.rows[t].endBalance, tolerance) << "row " << t;
    if (t > 0) {
      EXPECT_GT(plan[t].first, plan[t - 1].first);
    }
  }
  // Year labels stand under their rows.
  for (const std::string& label : elements(svg, "<text class=\"xyear\"", "</text>")) {
    const int t = std::stoi(inner(label)) - kDate.year;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, rows);
    EXPECT_NEAR(std::stod(attribute(label, "x")), plan[t].first, 0.011);
  }

  // The other series, recomputed here from the analysis's fixed-rate figures.
  const PersonPlan& person = a.plan;
  const std::optional<YearTable> lumpTable = retimedTable(person, a.firstRowMonths, a.lumpSumNow, 0);
  const auto lump = series("lump");
  if (a.lumpSumNow >= 0.5 && lumpTable) {
    ASSERT_EQ(lump.size(), static_cast<size_t>(rows));
    for (int t = 0; t < rows; ++t) EXPECT_NEAR(valueAt(lump[t].second), lumpTable->rows[t].endBalance, tolerance);
  } else {
    EXPECT_TRUE(lump.empty());
  }
  // The monthly line, for every plan that needs a deposit: from a
  // September report, a plan that saves nothing of its own is the plan
  // typed with that deposit from now.
  const auto monthly = series("monthly");
  if (a.monthlyFromNow >= 0.005 && a.withMonthly) {
    ASSERT_EQ(monthly.size(), static_cast<size_t>(rows));
    for (int t = 0; t < rows; ++t)
      EXPECT_NEAR(valueAt(monthly[t].second), a.withMonthly->rows[t].endBalance, tolerance);
    PersonPlan saving = person;
    saving.monthlyAmount = static_cast<float>(a.monthlyFromNow);
    saving.monthlyStartYear = 0;
    YearTable savingTable;
    if (a.firstRowMonths == 12 && person.monthlyAmount == 0 &&
        computePerson(saving, savingTable) == ComputeResult::Computed) {
      for (int t = 0; t < rows; ++t) EXPECT_EQ(a.withMonthly->rows[t].endBalance, savingTable.rows[t].endBalance);
    }
  } else {
    EXPECT_TRUE(monthly.empty());
  }

  // A bar for each college year, from the zero line to its cost.
  const std::vector<std::string> bars = elements(svg, "<rect class=\"cost\"", "/>");
  size_t b = 0;
  for (int t = 0; t < rows; ++t) {
    const double cost = a.table.rows[t].disbursement;
    if (cost == 0) continue;
    ASSERT_LT(b, bars.size());
    const double top = std::stod(attribute(bars[b], "y")), height = std::stod(attribute(bars[b], "height"));
    const double centre = std::stod(attribute(bars[b], "x")) + std::stod(attribute(bars[b], "width")) / 2;
    EXPECT_NEAR(centre, plan[t].first, 0.011);
    const double far = cost > 0 ? top : top + height;
    EXPECT_NEAR(valueAt(far), cost, tolerance) << "bar of row " << t;
    ++b;
  }
  EXPECT_EQ(b, bars.size());
}

TEST(ReportChart, PointsBarsAndZeroLineLieWhereTheTableSays) {
  const PlanningData sample = demo();
  for (const ReportDate& date : {kDate, kSeptember}) {
    const int months = monthsToAugust(date.month);
    const std::string html = reportHtml(sample, date, "the demonstration sample", kFewPaths);
    for (int n = 1; n <= 2; ++n) {
      SCOPED_TRACE("person " + std::to_string(n) + ", " + longDate(date));
      expectChartOfTable(analysePerson(sample.person(n), n, nullptr, months), pages(html)[n - 1]);
    }
  }
  // Mary with the lump sum added now ends near zero.
  const PersonAnalysis mary = analysePerson(sample.person(1), 1, nullptr, monthsToAugust(kDate.month));
  ASSERT_TRUE(mary.withLumpSum.has_value());
  EXPECT_NEAR(mary.withLumpSum->rows[mary.lastRow].endBalance, 0, 5);

  for (std::uint32_t seed = 100; seed < 130; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const PlanningData data = randomData(seed, 4, 0);
    const std::string random = reportHtml(data, kDate, "the data files", kFewPaths);
    for (int n = 1; n <= 4; ++n) {
      const PersonAnalysis a = analysePerson(data.person(n), n, nullptr, monthsToAugust(kDate.month));
      if (a.computed() && a.plan.collegesInUse() > 0 && a.plan.totalYears > 0)
        expectChartOfTable(a, pages(random)[n - 1]);
    }
  }
}

TEST(ReportChart, HostileFiguresKeepEveryCoordinateANumber) {
  size_t charts = 0;
  for (std::uint32_t seed = 200; seed < 260; ++seed) {
    const PlanningData data = randomData(seed, 10, 3);
    const std::string html = reportHtml(data, kDate, "the data files", kFewPaths);
    for (const std::string& svg : elements(html, "<svg", "</svg>")) {
      ++charts;
      for (const char* name : {" x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"",
                               " width=\"", " height=\"", " points=\""}) {
        for (size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
          const size_t start = at + std::string(name).size();
          const std::string value = svg.substr(start, svg.find('"', start) - start);
          ASSERT_FALSE(value.empty()) << name;
          EXPECT_EQ(value.find_first_not_of("0123456789.-, "), std::string::npos) << "seed " << seed << name << value;
        }
      }
    }
  }
  EXPECT_GT(charts, 50u);
}

// A person's what-if paths as the page carries them, read back: each path's
// lines in whole cents (0 for a part never met).
std::vector<std::vector<std::pair<double, double>>> whatIfPathsOf(const std::string& page) {
  const std::string block = between(page, "<script type=\"text/plain\" class=\"whatif-paths\"", "</script>");
  const std::string text = block.substr(block.find('>') + 1);
  std::vector<std::vector<std::pair<double, double>>> paths(1);
  const auto part = [](const std::string& t) { return t == "x" ? 0.0 : std::stod(t); };
  std::string piece;
  std::pair<double, double> line;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '|';
    if (c == ':') {
      line.first = part(piece), piece.clear();
    } else if (c == ',' || c == '|') {
      if (!piece.empty()) line.second = part(piece), paths.back().push_back(line);
      piece.clear();
      if (c == '|' && i < text.size()) paths.emplace_back();
    } else {
      piece += c;
    }
  }
  return paths;
}

// The page's rule for a path: every line reached by the extras.
bool pagePays(const std::vector<std::pair<double, double>>& lines, double lump, double monthly) {
  for (const auto& [l, m] : lines)
    if (!((l > 0 ? lump * 100 / l : 0) + (m > 0 ? monthly * 100 / m : 0) >= 1)) return false;
  return true;
}

// The person's page shows the engine's figures for the person on the
// report's paths, in the calibrated words; the family page the family's.
TEST(ReportRisk, TheSectionsShowTheFiguresOfThePaths) {
  const PlanningData sample = demo();
  MarketModel model{15, 300, 4711};
  const std::string html = reportHtml(sample, kDate, "the demonstration sample", model);
  const std::vector<std::string> all = pages(html);
  const int months = monthsToAugust(kDate.month);
  model.firstRowMonths = months;
  model.keepWhatIf = true;
  const MarketShocks shocks(model);
  std::vector<PersonRisk> risks;
  std::vector<double> fixed, for90;
  for (int n = 1; n <= 2; ++n) {
    const PersonAnalysis a = analysePerson(sample.person(n), n, &shocks, months);
    ASSERT_TRUE(a.risk.has_value());
    const PersonRisk& r = *a.risk;
    risks.push_back(r);
    fixed.push_back(a.lumpSumNow);
    const std::string& page = all[n - 1];
    const std::string at = "person " + std::to_string(n);
    EXPECT_NE(page.find("<p class=\"summary\">" + htmlEscape(riskSentence(a, kDate)) + "</p>"), std::string::npos)
        << at;
    // Each choice with its chance and its words; the 9-of-10 amounts as the
    // sentence rounds them, and paying in at least 90% of the paths.
    const double lump90 = shownLumpSum(r.lumpSumFor90), monthly90 = shownMonthly(r.monthlyFor90);
    for90.push_back(lump90);
    // A chance cell: the percent and its words.
    const auto expectChance = [&](const std::string& text, double chance, const std::string& what) {
      EXPECT_EQ(between(text, "<span class=\"pct\">", "</span>"), std::to_string(std::llround(chance * 100)) + " %")
          << at << what;
      EXPECT_EQ(between(text, "<span class=\"words\">", "</span>"), chanceWords(chance)) << at << what;
    };
    const auto asPlanned = tableRows(page, "chances", "choice as-planned");
    ASSERT_EQ(asPlanned.size(), 1u) << at;
    expectChance(asPlanned[0][2], r.chanceAsPlanned, "as planned");
    struct Row {
      const char* cls;
      double lump, lumpChance;
      std::string monthly;
      double monthlyChance;
    };
    const double lump75 = shownLumpSum(r.lumpSumFor75), monthly75 = shownMonthly(r.monthlyFor75);
    const Row rows[] = {
        {"fixed-rate", a.lumpSumNow, r.chanceWithLumpSumNeeded, dollarsAndCents(a.monthlyFromNow),
         r.chanceWithMonthlyNeeded},
        {"for-75", lump75, r.chanceWithLumpSum(lump75), dollars(monthly75), r.chanceWithMonthly(monthly75)},
        {"for-90", lump90, r.chanceWithLumpSum(lump90), dollars(monthly90), r.chanceWithMonthly(monthly90)},
    };
    for (const Row& row : rows) {
      const auto found = tableRows(page, "chances", std::string("choice ") + row.cls);
      ASSERT_EQ(found.size(), 1u) << at << row.cls;
      ASSERT_EQ(found[0].size(), 5u) << at << row.cls;
      EXPECT_EQ(found[0][1], dollars(row.lump)) << at << row.cls;
      expectChance(found[0][2], row.lumpChance, std::string(row.cls) + " lump sum");
      EXPECT_EQ(found[0][3], row.monthly) << at << row.cls;
      expectChance(found[0][4], row.monthlyChance, std::string(row.cls) + " monthly");
    }
    EXPECT_GE(r.chanceWithLumpSum(lump90), 0.9) << at;
    EXPECT_GE(r.chanceWithMonthly(monthly90), 0.9) << at;
    EXPECT_NE(page.find(dollars(lump90) + " now, or save " + dollars(monthly90) + " a month"), std::string::npos) << at;
    // The arrays of 100: the paid ones first, as many as the chance says.
    for (const auto& [cls, chance] :
         {std::pair{"fixed-rate", r.chanceWithLumpSumNeeded}, std::pair{"for-90", r.chanceWithLumpSum(lump90)}}) {
      const std::string figure = between(page, std::string("<figure class=\"icons ") + cls + "\">", "</figure>");
      const std::vector<std::string> icons = elements(figure, "<rect class=\"icon", "/>");
      ASSERT_EQ(icons.size(), 100u) << at << cls;
      const auto paid = static_cast<size_t>(std::llround(chance * 100));
      for (size_t k = 0; k < icons.size(); ++k)
        EXPECT_EQ(icons[k].find("icon paid") != std::string::npos, k < paid) << at << cls << " icon " << k;
    }
    // The short paths in dollars and dates.
    ASSERT_GT(r.shortPaths, 0) << at;
    const std::string shortfall = between(page, "<p class=\"shortfall\">", "</p>");
    EXPECT_NE(shortfall.find(dollars(r.shortfallP50) + " or more below zero, first in fall " +
                             std::to_string(firstFall(kDate) + r.firstShortRow)),
              std::string::npos)
        << at << shortfall;
    EXPECT_NE(shortfall.find("the worst 1 in 10 of them, " + dollars(r.shortfallP90) + " or more"), std::string::npos)
        << at << shortfall;
    // No technical word unexplained on the person's page.
    std::string words;
    for (size_t i = 0, inTag = 0; i < page.size(); ++i) {
      if (page[i] == '<') inTag = 1;
      if (!inTag) words += page[i];
      if (page[i] == '>') inTag = 0;
    }
    for (const char* word : {"percentile", "median", "seed", "market paths", "volatility"})
      EXPECT_EQ(words.find(word), std::string::npos) << at << word;
    // The band and its median, a point a row.
    EXPECT_EQ(points(between(page, "<polyline class=\"median\"", "/>")).size(), static_cast<size_t>(a.rows())) << at;
    EXPECT_EQ(points(between(page, "<polygon class=\"band\"", "/>")).size(), 2u * a.rows()) << at;

    // The what-if's paths as carried: the page's rule gives the engine's
    // chances on the same paths.
    const auto paths = whatIfPathsOf(page);
    ASSERT_EQ(paths.size(), r.whatIfStart.size() - 1) << at;
    for (const auto& [lump, monthly] :
         {std::pair{0.0, 0.0}, std::pair{a.lumpSumNow, 0.0}, std::pair{0.0, a.monthlyFromNow}, std::pair{lump90, 0.0},
          std::pair{2500.0, 25.0}, std::pair{1e7, 0.0}}) {
      size_t paid = 0;
      for (const auto& path : paths) paid += pagePays(path, lump, monthly) ? 1 : 0;
      EXPECT_EQ(paid, static_cast<size_t>(std::llround(r.chanceWith(lump, monthly) * double(paths.size()))))
          << at << " with " << lump << " and " << monthly;
    }
  }
  const auto chances = tableRows(all.back(), "chances family-chance", "chance");
  ASSERT_EQ(chances.size(), 3u);
  EXPECT_EQ(chances[0][1], chanceText(familyChance(risks, {0, 0})));
  EXPECT_EQ(chances[1][1], chanceText(familyChance(risks, fixed)));
  EXPECT_EQ(chances[2][1], chanceText(familyChance(risks, for90)));
  // Why the family's chance with each 9-of-10 amount is lower, when it is.
  const std::string family = between(all.back(), "<p class=\"family chance\">", "</p>");
  EXPECT_EQ(family.find("That is fewer than 90 of 100") != std::string::npos,
            std::llround(familyChance(risks, for90) * 100) < 90)
      << family;
  // The what-if: each person's controls and chance, the family's chance,
  // hidden until the script shows them and never printed.
  for (const char* id : {"id=\"p1-lump\"", "id=\"p1-month\"", "id=\"p1-whatif-chance\"", "id=\"p2-lump\"",
                         "id=\"p2-month\"", "id=\"p2-whatif-chance\"", "id=\"family-whatif-chance\""})
    EXPECT_EQ(elements(html, id, ">").size(), 1u) << id;
  EXPECT_EQ(elements(html, "<div class=\"whatif\"", ">").size(), 3u);
  EXPECT_EQ(elements(html, "<div class=\"whatif\"", ">").size(), elements(html, "hidden=\"hidden\"", ">").size());
  EXPECT_NE(between(html, "@media print {", "\n}\n").find("div.whatif { display: none; }"), std::string::npos);

  // The method at the end, with the model's own figures.
  const std::string method = between(html, "<div class=\"method\" id=\"method\">", "</div>");
  for (const char* piece : {"300 market paths", "volatility", "15.00% a year", "The seed, 4711,",
                            "December 2026 to August 2027, 9 months", "not guarantees of future results",
                            "do not reflect actual investment results", "hypothetical", "financial aid", "loans"})
    EXPECT_NE(method.find(piece), std::string::npos) << piece;

  // One seed, one report; another seed, other paths.
  EXPECT_EQ(reportHtml(sample, kDate, "the demonstration sample", MarketModel{15, 300, 4711}), html);
  EXPECT_NE(reportHtml(sample, kDate, "the demonstration sample", MarketModel{15, 300, 4712}), html);
}

// Without volatility every path is the plan at its own rate: the fixed-rate
// figures pay on every one of them.
TEST(ReportRisk, NoVolatilityPaysWithTheFixedRateFigures) {
  const std::string html = reportHtml(demo(), {2027, 1, 15}, "the demonstration sample", MarketModel{0, 200, 1});
  for (int n = 1; n <= 2; ++n) {
    const std::string page = pages(html)[n - 1];
    const auto fixed = tableRows(page, "chances", "choice fixed-rate").at(0);
    EXPECT_EQ(fixed[2], "<span class=\"pct\">100 %</span> <span class=\"words\">virtually certain</span>") << n;
    EXPECT_EQ(fixed[4], "<span class=\"pct\">100 %</span> <span class=\"words\">virtually certain</span>") << n;
    EXPECT_NE(page.find("no future of the market falls short"), std::string::npos) << n;
  }
}

// The sentence for the figures it is given: the 90% amounts rounded up as
// the table shows them.
TEST(ReportRisk, Sentences) {
  PersonAnalysis mary = analysePerson(demo().person(1), 1, nullptr, monthsToAugust(kDate.month));
  PersonRisk risk;
  risk.computed = true;
  struct Case {
    const char* what;
    double lumpFor90, monthlyFor90;
    float plannedMonthly;
    int firstCollegeRow;
    std::string sentence;
  };
  const double endless = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"Mary", 25501, 221.2, 0, 11,
       "To pay every bill in 9 of 10 possible futures of the market, add $25,600 now, or save $222 a month from "
       "December 2026 to August 2037, "
       "on top of what is already planned."},
      {"saving already", 25500, 221, 50, 11,
       "To pay every bill in 9 of 10 possible futures of the market, add $25,500 now, or save $221 a month from "
       "December 2026 to August 2037, "
       "on top of the $50.00 a month already planned."},
      {"funded", 0, 0, 0, 11,
       "The plan as it stands pays every bill in 9 of 10 possible futures of the market or more; nothing more is "
       "needed."},
      {"college now", 1000, 90.01, 0, 0,
       "To pay every bill in 9 of 10 possible futures of the market, add $1,000 now, or save $91 a month from December "
       "2026 to August 2027, "
       "on "
       "top of what is already planned."},
      {"no monthly helps", 1000, endless, 0, 0,
       "To pay every bill in 9 of 10 possible futures of the market, add $1,000 now, on top of what is already "
       "planned."},
      {"nothing helps", endless, endless, 0, 11,
       "No lump sum added now pays every bill in 9 of 10 possible futures of the market."},
  };
  for (const Case& c : cases) {
    mary.firstCollegeRow = c.firstCollegeRow;
    mary.plan.monthlyAmount = c.plannedMonthly;
    risk.lumpSumFor90 = c.lumpFor90;
    risk.monthlyFor90 = c.monthlyFor90;
    mary.risk = risk;
    EXPECT_EQ(riskSentence(mary, kDate), c.sentence) << c.what;
  }
}

TEST(ReportRisk, ChanceWords) {
  struct Case {
    double chance;
    const char* words;
    const char* text;
  };
  const Case cases[] = {
      {1, "virtually certain", "100 %"},
      {0.995, "virtually certain", "100 %"},
      {0.9901, "virtually certain", "99 %"},
      {0.99, "very likely", "99 %"},
      {0.9, "very likely", "90 %"},
      {0.8999, "likely", "90 %"},
      {0.66, "likely", "66 %"},
      {0.6599, "about as likely as not", "66 %"},
      {0.33, "about as likely as not", "33 %"},
      {0.3299, "unlikely", "33 %"},
      {0.1, "unlikely", "10 %"},
      {0.0999, "very unlikely", "10 %"},
      {0, "very unlikely", "0 %"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(chanceWords(c.chance), c.words) << c.chance;
    EXPECT_EQ(chanceText(c.chance), c.text) << c.chance;
  }
}

// The family page's years add up the persons' bills of each year, and its
// sentence names the dearest year and who is at college then.
TEST(ReportFamily, YearsAddUpThePersonsBills) {
  for (std::uint32_t seed = 300; seed < 310; ++seed) {
    const PlanningData data = randomData(seed, 4, 0);
    const std::string page = pages(reportHtml(data, kDate, "the data files", kFewPaths)).back();
    std::map<int, double> expected;
    for (int n = 1; n <= data.personsInUse(); ++n) {
      PersonPlan person = data.person(n);
      YearTable table;
      if (computePerson(person, table) != ComputeResult::Computed) continue;
      for (int t = 0; t < table.rowsInUse(); ++t)
        if (table.rows[t].disbursement != 0) expected[firstFall(kDate) + t] += table.rows[t].disbursement;
    }
    const auto years = tableRows(page, "yearly", "year");
    double dearest = 0;
    for (const auto& year : years) {
      ASSERT_GE(year.size(), 2u);
      const int calendar = std::stoi(year[0]);
      EXPECT_NEAR(amount(year.back()), expected.count(calendar) ? expected[calendar] : 0, 0.5)
          << "seed " << seed << " year " << calendar;
      // The persons' columns add up to the total.
      double sum = 0;
      for (size_t k = 1; k + 1 < year.size(); ++k)
        if (!year[k].empty()) sum += amount(year[k]);
      EXPECT_NEAR(sum, amount(year.back()), 0.5 * year.size()) << "seed " << seed << " year " << calendar;
      dearest = std::max(dearest, expected.count(calendar) ? expected[calendar] : 0);
    }
    // One table, its head once.
    EXPECT_EQ(elements(page, "<table class=\"yearly\">", "</table>").size(), expected.empty() ? 0u : 1u) << seed;
    if (expected.empty()) continue;
    EXPECT_EQ(std::stoi(years.front()[0]), expected.begin()->first) << seed;
    EXPECT_EQ(std::stoi(years.back()[0]), expected.rbegin()->first) << seed;
    EXPECT_NE(page.find(", " + dollars(dearest) + " in all, with "), std::string::npos) << seed;
  }
}

}  // namespace
}  // namespace morva::report

namespace morva::report {
namespace {

// Each person's page shows the same plan on the three other markets with
// the figures of the family on them (each figure the engine's own run of
// that market), the history's start years and its worst start year; the
// family page the family's chance on each; the mix strip only with an
// asset portfolio; the method names the table's source and years.
TEST(ReportMarkets, OtherMarketsAreTheEnginesRuns) {
  const PlanningData sample = demo();
  for (PortfolioKind portfolio : {PortfolioKind::Plan, PortfolioKind::AgeBased}) {
    MarketModel model{12, 400, 77};
    model.portfolio = portfolio;
    const std::string html = reportHtml(sample, kDate, "the demonstration sample", model);
    const std::vector<std::string> all = pages(html);
    model.firstRowMonths = monthsToAugust(kDate.month);
    std::vector<PersonPlan> plans = {sample.person(1), sample.person(2)};
    const FamilyOnMarket chosen = familyOnMarket(plans, model);
    const std::vector<FamilyOnMarket> others = familyOnOtherMarkets(plans, chosen);
    ASSERT_EQ(others.size(), 3u);
    for (int n = 1; n <= 2; ++n) {
      const std::string table = between(all[n - 1], "<table class=\"others\">", "</table>");
      std::vector<std::vector<std::string>> rows;
      for (const std::string& row : elements(table, "<tr>", "</tr>")) rows.push_back(cells(row));
      ASSERT_EQ(rows.size(), 4u) << n;  // the head and a row a market
      for (std::size_t k = 0; k < 3; ++k) {
        const PersonRisk& r = others[k].risks[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(rows[k + 1][1], chanceText(r.chanceAsPlanned)) << n << " " << k;
        EXPECT_EQ(rows[k + 1][2], chanceText(r.chanceWithLumpSumNeeded)) << n << " " << k;
        EXPECT_EQ(amount(rows[k + 1][3]), shownLumpSum(r.lumpSumFor90)) << n << " " << k;
      }
      const FamilyOnMarket& history = others[2];
      EXPECT_NE(rows[3][0].find("each start year from 1928 to " + std::to_string(history.startYears.back()) +
                                " as it came (" + std::to_string(history.paths) + " futures)"),
                std::string::npos)
          << rows[3][0];
      const PersonRisk& worst = history.risks[static_cast<std::size_t>(n - 1)];
      ASSERT_FALSE(worst.worstPaths.empty());
      EXPECT_NE(all[n - 1].find("a plan started in " +
                                std::to_string(history.startYears[static_cast<std::size_t>(worst.worstPaths[0].path)]) +
                                " would have left"),
                std::string::npos);
      EXPECT_EQ(all[n - 1].find("<figure class=\"mix\">") != std::string::npos, portfolio != PortfolioKind::Plan);
    }
    const std::string family = between(all.back(), "<table class=\"others family-others\">", "</table>");
    std::vector<std::vector<std::string>> rows;
    for (const std::string& row : elements(family, "<tr>", "</tr>")) rows.push_back(cells(row));
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<double> fixed = {chosen.risks[0].lumpSumNow, chosen.risks[1].lumpSumNow};
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_EQ(rows[k + 1][2], chanceText(familyChance(others[k].risks, fixed))) << k;
    const std::string method = between(html, "<div class=\"method\" id=\"method\">", "</div>");
    EXPECT_NE(method.find("1928 to 2024"), std::string::npos);
    EXPECT_NE(method.find("Damodaran"), std::string::npos);
    EXPECT_EQ(method.find("age-based mix of stocks, bonds and bills, rebalanced") != std::string::npos,
              portfolio == PortfolioKind::AgeBased);
  }
}

}  // namespace
}  // namespace morva::report
