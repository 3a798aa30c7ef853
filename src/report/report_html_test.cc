// The report read back as a reader would: every figure on its pages against
// computePerson run here on copies of the persons, the chart's shapes against
// the table, escaping, refusals and the sizes of the data.
#include "report/report_html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "plan/compute.h"
#include "plan/random_plans_for_tests.h"
#include "report/report_parse_for_tests.h"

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

// Every figure of every page against the computation.
void expectFiguresOfComputation(const PlanningData& data, const std::string& html) {
  const std::vector<std::string> all = pages(html);
  // One page for each person in order, then the family page, so person n is at index n - 1 and the
  // family page is the last.
  const int persons = data.personsInUse();
  ASSERT_EQ(all.size(), static_cast<size_t>(persons + 1));
  // Summed in float and in person order, because float addition rounds at every step; sums in
  // double or in another order could differ in the digits shown.
  float cost = 0, fund = 0, lump = 0, monthly = 0;
  const std::vector<std::vector<std::string>> totals = tableRows(all.back(), "totals", "person");
  ASSERT_EQ(totals.size(), static_cast<size_t>(persons));

  for (int n = 1; n <= persons; ++n) {
    const std::string& page = all[n - 1];
    const std::string where = "person " + std::to_string(n);
    // A copy, because computePerson writes the needed amounts and the total cost into the person
    // it is given; they are read back from this copy below.
    PersonPlan person = data.person(n);
    YearTable table;
    const ComputeResult result = computePerson(person, table);
    if (result != ComputeResult::Computed) {
      // A refused plan must show the refusal and its reason, with no chart, year table or grid
      // that could pass for results. The continue below keeps it out of the expected sums.
      EXPECT_NE(page.find("**** PLAN CAN NOT BE COMPUTED ****"), std::string::npos) << where;
      EXPECT_NE(page.find(refusalText(result)), std::string::npos) << where;
      EXPECT_EQ(page.find("<svg"), std::string::npos) << where;
      EXPECT_EQ(page.find("<table class=\"years\">"), std::string::npos) << where;
      EXPECT_EQ(page.find("<table class=\"grid\">"), std::string::npos) << where;
      EXPECT_NE(totals[n - 1].back().find("PLAN CAN NOT BE COMPUTED"), std::string::npos) << where;
      continue;
    }
    // The search is case sensitive on purpose: a computed plan may still have grid cells that say
    // "can not be computed" in small letters.
    EXPECT_EQ(page.find("CAN NOT BE COMPUTED"), std::string::npos) << where;

    const auto rows = tableRows(page, "years", "row");
    // The loop indexes the table by the page's row count, so a mismatch has to stop the helper
    // here.
    ASSERT_EQ(rows.size(), static_cast<size_t>(table.rowsInUse())) << where;
    for (size_t t = 0; t < rows.size(); ++t) {
      const std::vector<std::string>& r = rows[t];
      const YearRow& row = table.rows[t];
      const std::string at = where + " row " + std::to_string(t);
      ASSERT_EQ(r.size(), 7u) << at;
      EXPECT_EQ(std::stoi(r[0]), kDate.year + static_cast<int>(t)) << at;
      // Ages may be fractional, as 11.75 is, and grow by 1 a row; the tolerance is half a
      // hundredth, which allows an age written with two decimals.
      EXPECT_NEAR(std::stod(r[1]), double(person.currentAge) + t, 0.005) << at;
      expectAmount(r[2], row.additions, false, at);
      expectAmount(r[3], row.earnings, false, at);
      expectAmount(r[4], row.balance, false, at);
      expectAmount(r[5], row.disbursement, false, at);
      expectAmount(r[6], row.endBalance, false, at);
    }

    // The grid: each cell as the analysis found it, the plan's own cell
    // with the plan's own figures.
    const PersonAnalysis analysis = analysePerson(data.person(n), n);
    // The analysis above starts from the person as stored, not from the computed copy. Each grid
    // row begins with its heading cell, so inflation step i is read from cell 1 + i.
    const auto grid = tableRows(page, "grid", "rate");
    ASSERT_EQ(grid.size(), kGrowthSteps.size()) << where;
    for (size_t g = 0; g < kGrowthSteps.size(); ++g) {
      for (size_t i = 0; i < kInflationSteps.size(); ++i) {
        const GridCell& found = analysis.grid[g][i];
        const std::string text = grid[g][1 + i];
        const std::string at = where + " grid " + std::to_string(g) + "," + std::to_string(i);
        // Only the cell where both steps are 0 uses the plan's own rates, and it alone must carry
        // the "this plan" mark.
        const bool own = kGrowthSteps[g] == 0 && kInflationSteps[i] == 0;
        EXPECT_EQ(text.find("this plan") != std::string::npos, own) << at;
        if (own) {
          // The plan itself was computed above, so its own cell can not be a refusal. The amounts
          // must then match exactly, before any rounding for the page.
          ASSERT_TRUE(found.computed) << at;
          EXPECT_EQ(found.lumpSumNeeded, person.lumpSumNeeded) << at;
          EXPECT_EQ(found.monthlyDepositNeeded, person.monthlyDepositNeeded) << at;
        }
        // A change of rates can make a cell uncomputable although the plan itself is computed;
        // such a cell shows words in place of amounts.
        if (!found.computed) {
          EXPECT_NE(text.find("can not be computed"), std::string::npos) << at;
          continue;
        }
        expectAmount(between(text, "<span class=\"need-lump\">", "</span>"), found.lumpSumNeeded, false, at);
        expectAmount(between(text, "<span class=\"need-monthly\">", "</span>"), found.monthlyDepositNeeded, true, at);
      }
    }

    const std::vector<std::string>& line = totals[n - 1];
    ASSERT_EQ(line.size(), 9u) << where;
    EXPECT_EQ(line[0], std::to_string(n));
    expectAmount(line[5], person.adjustedTotalCost, false, where);
    expectAmount(line[6], person.currentFund, false, where);
    expectAmount(line[7], person.lumpSumNeeded, false, where);
    expectAmount(line[8], person.monthlyDepositNeeded, true, where);
    // Reached only for computed plans, so refused ones add nothing to any of the four sums.
    cost = cost + person.adjustedTotalCost;
    fund = fund + person.currentFund;
    lump = lump + person.lumpSumNeeded;
    monthly = monthly + person.monthlyDepositNeeded;
  }
  const auto sums = tableRows(all.back(), "totals", "sum");
  ASSERT_EQ(sums.size(), 1u);
  // The sum line has one heading cell and then the four sums, so its cells 1 to 4 match cells 5 to
  // 8 of a person's line.
  ASSERT_EQ(sums[0].size(), 5u);
  expectAmount(sums[0][1], cost, false, "totals");
  expectAmount(sums[0][2], fund, false, "totals");
  expectAmount(sums[0][3], lump, false, "totals");
  expectAmount(sums[0][4], monthly, true, "totals");
}

TEST(ReportHtml, DemonstrationFiguresAreTheComputation) {
  const PlanningData data = demo();
  const std::string html = reportHtml(data, kDate, MarketModel{}, "the demonstration sample");
  expectFiguresOfComputation(data, html);
  const std::vector<std::string> all = pages(html);
  // The sample's figures as the GENERAL MENU totals show them.
  const auto sums = tableRows(all.back(), "totals", "sum");
  // Written out as text, these catch a change in computePerson itself, which the comparison above
  // would miss because both of its sides would move together.
  EXPECT_EQ(sums[0][1], "$81,661");
  EXPECT_EQ(sums[0][2], "$15,000");
  EXPECT_EQ(sums[0][3], "$12,790");
  EXPECT_EQ(sums[0][4], "$177.92");
  // Pins the form of a negative amount: the minus sign stands before the dollar sign, and the cell
  // carries the class neg.
  EXPECT_NE(all[0].find("<td class=\"num neg\">-$27,269</td>"), std::string::npos);
}

// A cell of the grid is the plan typed with the rates of its row and
// column: John grows at 10% with college inflation 5%, so his corners are
// John at 8% and 4%, and at 12% and 6%. John at 2% shows 0% as 1%.
TEST(PlanAnalysis, GridCellsAreThePlanTypedWithTheirRates) {
  struct Case {
    float growthRate, inflationRate;  // the plan's own
    // Growth index 0 is two points below the plan, 3 is one above and 4 is two above; inflation
    // index 0 is one point below, 1 is the plan's own and 2 is one above.
    size_t g, i;                      // the cell
    float cellGrowth, cellInflation;  // the plan typed for that cell
    // True where the stepped growth rate is not the one used: 2% less 2 gives 0%, and the cell is
    // computed at 1% instead.
    bool replaced;
  };
  const Case cases[] = {
      {10, 5, 0, 0, 8, 4, false},
      {10, 5, 4, 2, 12, 6, false},
      {10, 5, 3, 1, 11, 5, false},
      {2, 5, 0, 1, 1, 5, true},
  };
  for (const Case& c : cases) {
    PersonPlan john = demo().person(2);
    john.growthRate = c.growthRate;
    john.college(1).inflationRate = c.inflationRate;
    const PersonAnalysis a = analysePerson(john, 2);
    // Typed afresh from the sample with the final rates, so the expected amounts owe nothing to
    // the analysis's own stepping.
    PersonPlan typed = demo().person(2);
    typed.growthRate = c.cellGrowth;
    typed.college(1).inflationRate = c.cellInflation;
    YearTable table;
    ASSERT_EQ(computePerson(typed, table), ComputeResult::Computed);
    const GridCell& cell = a.grid[c.g][c.i];
    const std::string at =
        "cell " + std::to_string(c.g) + "," + std::to_string(c.i) + " of K " + std::to_string(c.growthRate);
    ASSERT_TRUE(cell.computed) << at;
    // Exact equality: the cell must come from the same computation as a typed plan, not from an
    // approximation of it.
    EXPECT_EQ(cell.lumpSumNeeded, typed.lumpSumNeeded) << at;
    EXPECT_EQ(cell.monthlyDepositNeeded, typed.monthlyDepositNeeded) << at;
    EXPECT_EQ(cell.growthReplaced, c.replaced) << at;
  }
}

TEST(ReportHtml, RandomPlansFiguresAreTheComputation) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Seed 9, for example, gives 10 persons and seed 10 gives 1. Every third seed passes 12 for
    // hostileOneIn, so that refusals and odd figures can occur among ordinary plans.
    const PlanningData data = randomData(seed, 1 + static_cast<int>(seed % 10), seed % 3 == 0 ? 12 : 0);
    expectFiguresOfComputation(data, reportHtml(data, kDate, MarketModel{}, "the data files"));
  }
}

TEST(ReportHtml, TenPersonsOfThreeCollegesAndThirtyOneRows) {
  PlanningData data;
  data.personCount = 10;
  for (int n = 1; n <= 10; ++n) data.person(n) = longPlan(n);
  const std::string html = reportHtml(data, kDate, MarketModel{}, "the data files");
  expectFiguresOfComputation(data, html);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(tableRows(pages(html)[n], "years", "row").size(), 31u);
}

TEST(ReportHtml, NoPersons) {
  const PlanningData data;
  const std::string html = reportHtml(data, kDate, MarketModel{}, "the data files");
  const std::vector<std::string> all = pages(html);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(all[0].find("No persons are set up."), std::string::npos);
  const auto sums = tableRows(all[0], "totals", "sum");
  ASSERT_EQ(sums.size(), 1u);
  // The sum line stays when there is nobody to add up, with zeros written in the usual form: whole
  // dollars for three sums, cents for the monthly one.
  EXPECT_EQ(sums[0], (std::vector<std::string>{"Totals", "$0", "$0", "$0", "$0.00"}));
}

TEST(ReportHtml, UncomputablePlanShowsItsRefusal) {
  PlanningData data = demo();
  data.personCount = 3;
  // A copy of John with only the name and age changed, so the age alone causes the refusal.
  data.person(3) = data.person(2);
  data.person(3).name = "Late";
  data.person(3).currentAge = 19;  // college 1 starts at 18
  const std::string html = reportHtml(data, kDate, MarketModel{}, "the data files");
  expectFiguresOfComputation(data, html);
  const std::string page = pages(html)[2];
  EXPECT_NE(page.find("**** PLAN CAN NOT BE COMPUTED ****"), std::string::npos);
  // The shared helper compares with refusalText; the literal here pins the wording itself.
  EXPECT_NE(page.find("First College Starts Before Current Age"), std::string::npos);
  EXPECT_EQ(page.find("class=\"summary\""), std::string::npos);
  EXPECT_NE(html.find("1 plan can not be computed and is left out of the totals."), std::string::npos);
  // Mary and John alone make the totals.
  EXPECT_EQ(tableRows(pages(html).back(), "totals", "sum")[0][3], "$12,790");
}

TEST(ReportHtml, NamesShowAsTypedAndRunNothing) {
  PlanningData data = demo();
  data.person(1).name = "<script>alert(1)</script>";
  // The name already looks like an entity. Its ampersand must be escaped too, giving &amp;amp;, so
  // that the reader sees the name as it was typed.
  data.person(2).name = "&amp; \"Jo\" O'Neil";
  data.person(2).college(1).name = "<img src=x onerror=alert(2)>";
  const std::string html = reportHtml(data, kDate, MarketModel{}, "the data files");
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("1. &lt;script&gt;alert(1)&lt;/script&gt;</h2>"), std::string::npos);
  EXPECT_NE(html.find("2. &amp;amp; &quot;Jo&quot; O&#39;Neil</h2>"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(2)&gt;"), std::string::npos);
  // summarySentence returns plain text, so the page has to escape the whole sentence, including
  // the apostrophe the sentence adds after the name.
  EXPECT_NE(html.find("To pay for &amp;amp; &quot;Jo&quot; O&#39;Neil&#39;s 4 years"), std::string::npos);
}

TEST(ReportHtml, SelfContained) {
  const std::string html = reportHtml(demo(), kDate, MarketModel{}, "the demonstration sample");
  // HTML tag and attribute names ignore case, so the search runs on a lower-case copy. The lambda
  // takes unsigned char because tolower is undefined for negative values.
  std::string lower = html;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* piece : {"<script", " src=", "href=", "url(", "@import", "<link", "<iframe", "<object"})
    EXPECT_EQ(lower.find(piece), std::string::npos) << piece;
  // The one address is the SVG namespace, which is a name and never fetched.
  size_t addresses = 0;
  for (size_t at = lower.find("http"); at != std::string::npos; at = lower.find("http", at + 1)) {
    // Compares exactly 26 characters, the length of the namespace name. Each occurrence of "http"
    // anywhere in the page is counted, so one in plain text would fail as well.
    EXPECT_EQ(lower.compare(at, 26, "http://www.w3.org/2000/svg"), 0);
    ++addresses;
  }
  EXPECT_EQ(addresses, 2u);  // one chart a person
}

TEST(ReportHtml, Sentences) {
  struct Case {
    const char* what;
    PersonPlan person;
    // Mary's college starts in row 11, so a report made in 2026 says fall 2037 and one made in
    // 2030 says fall 2041. Her amounts stay the same, since they follow from her age and not from
    // the date.
    ReportDate date;
    std::string sentence;
  };
  const PlanningData sample = demo();
  PersonPlan funded = sample.person(2);
  // Enough to cover John's costs, so the sentence asks for nothing more.
  funded.currentFund = 20000;
  PersonPlan quarter = sample.person(2);
  quarter.currentAge = 11.75f;  // college in 6.25 years: the row of year 6
  PersonPlan startsNow = sample.person(2);
  // College starts in row 0, fall 2026. August 2026 is already past on kDate, so the sentence
  // speaks of the next 12 months instead of an end month.
  startsNow.currentAge = 18;
  // With a blank name the sentence falls back to the person's number, which is 2 for every case in
  // the loop below.
  startsNow.name = "";
  // A plan with nothing filled in is still computed, not refused; it has no college years to pay
  // for.
  PersonPlan cleared;
  const Case cases[] = {
      {"Mary", sample.person(1), kDate,
       "To pay for Mary's 6 years of college, fall 2037 to spring 2043, add $7,515 to the fund now, or save $83.41 a "
       "month from now until August 2037, on top of what is already planned."},
      {"Mary later",
       sample.person(1),
       {2030, 3, 1},
       "To pay for Mary's 6 years of college, fall 2041 to spring 2047, add $7,515 to the fund now, or save $83.41 a "
       "month from now until August 2041, on top of what is already planned."},
      {"funded", funded, kDate,
       "John's plan as it stands pays for 4 years of college, fall 2032 to spring 2036; nothing more needs to be "
       "added."},
      {"quarter age", quarter, kDate,
       "To pay for John's 4 years of college, fall 2032 to spring 2036, add $5,401 to the fund now, or save $96.77 a "
       "month from now until August 2032, on top of what is already planned."},
      {"starts now", startsNow, kDate,
       "To pay for Person 2's 4 years of college, fall 2026 to spring 2030, add $8,583 to the fund now, or save "
       "$634.66 a month for the next 12 months, on top of what is already planned."},
      {"cleared", cleared, kDate, "No college years are planned for Person 2."},
  };
  for (const Case& c : cases) {
    const PersonAnalysis a = analysePerson(c.person, 2);
    ASSERT_TRUE(a.computed()) << c.what;
    EXPECT_EQ(summarySentence(a, c.date), c.sentence) << c.what;
  }
}

// The chart read as a reader reads it: the amounts on the y axis give the
// scale; the points, the bars and the zero line are then where the table says.
void expectChartOfTable(const PersonAnalysis& a, const std::string& page) {
  const std::string svg = between(page, "<svg", "</svg>");
  ASSERT_FALSE(svg.empty());
  const std::vector<std::string> labels = elements(svg, "<text class=\"ylabel\"", "</text>");
  ASSERT_GE(labels.size(), 2u);
  const double y0 = std::stod(attribute(labels.front(), "y")), v0 = amount(inner(labels.front()));
  const double y1 = std::stod(attribute(labels.back(), "y")), v1 = amount(inner(labels.back()));
  // Two equal amounts would make perPixel 0, and yOf divides by it.
  ASSERT_NE(v0, v1);
  // Dollars for one unit of y. It is negative when amounts rise up the chart, because y grows
  // downward in SVG; both conversions work with either sign.
  const double perPixel = (v1 - v0) / (y1 - y0);
  const auto valueAt = [&](double y) { return v0 + (y - y0) * perPixel; };
  const auto yOf = [&](double v) { return y0 + (v - v0) / perPixel; };
  // About a hundredth of a unit of y, turned into dollars, plus a small share of the axis range.
  // At 50 dollars a unit over a range of 10,000 that is 0.55 + 0.01, or 0.56.
  const double tolerance = std::fabs(perPixel) * 0.011 + 1e-6 * std::fabs(v1 - v0);
  for (const std::string& label : labels)
    EXPECT_NEAR(valueAt(std::stod(attribute(label, "y"))), amount(inner(label)), tolerance) << label;

  // at(0) throws when the chart has no zero line, so the test fails instead of reading past the
  // end.
  const std::string zero = elements(svg, "<line class=\"zero\"", "/>").at(0);
  EXPECT_EQ(attribute(zero, "y1"), attribute(zero, "y2"));
  EXPECT_NEAR(std::stod(attribute(zero, "y1")), yOf(0), 0.011);

  // Gives the points of the first line of that class, or none when the chart leaves the series
  // out.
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

  // The other series, recomputed here from the plan's own figures.
  PersonPlan person = a.plan;
  PersonPlan withLump = person;
  // The analysed plan already holds its lumpSumNeeded, so adding that to the fund and computing
  // again gives the curve the chart should draw.
  withLump.currentFund = static_cast<float>(double(withLump.currentFund) + person.lumpSumNeeded);
  YearTable lumpTable;
  const auto lump = series("lump");
  // The line is expected only from half a dollar up, the least amount that rounds to $1. Below
  // that the chart must leave it out.
  if (person.lumpSumNeeded >= 0.5f && computePerson(withLump, lumpTable) == ComputeResult::Computed) {
    ASSERT_EQ(lump.size(), static_cast<size_t>(rows));
    for (int t = 0; t < rows; ++t) EXPECT_NEAR(valueAt(lump[t].second), lumpTable.rows[t].endBalance, tolerance);
  } else {
    EXPECT_TRUE(lump.empty());
  }
  PersonPlan saving = person;
  // The needed deposit takes the place of the plan's own and starts at once. A plan has one
  // deposit with one start year, so the line is expected only where no deposit is planned, and
  // from half a cent up.
  saving.monthlyAmount = person.monthlyDepositNeeded;
  saving.monthlyStartYear = 0;
  YearTable savingTable;
  const auto monthly = series("monthly");
  if (person.monthlyAmount == 0 && person.monthlyDepositNeeded >= 0.005f &&
      computePerson(saving, savingTable) == ComputeResult::Computed) {
    ASSERT_EQ(monthly.size(), static_cast<size_t>(rows));
    for (int t = 0; t < rows; ++t) EXPECT_NEAR(valueAt(monthly[t].second), savingTable.rows[t].endBalance, tolerance);
  } else {
    EXPECT_TRUE(monthly.empty());
  }

  // A bar for each college year, from the zero line to its cost.
  const std::vector<std::string> bars = elements(svg, "<rect class=\"cost\"", "/>");
  size_t b = 0;
  for (int t = 0; t < rows; ++t) {
    const double cost = a.table.rows[t].disbursement;
    // b moves on only for rows with a cost, which pairs each bar with its college year.
    if (cost == 0) continue;
    ASSERT_LT(b, bars.size());
    const double top = std::stod(attribute(bars[b], "y")), height = std::stod(attribute(bars[b], "height"));
    const double centre = std::stod(attribute(bars[b], "x")) + std::stod(attribute(bars[b], "width")) / 2;
    EXPECT_NEAR(centre, plan[t].first, 0.011);
    // A rect's y is its top edge. A positive cost rises from the zero line to that top; a negative
    // one hangs below, so its far end is top + height.
    const double far = cost > 0 ? top : top + height;
    EXPECT_NEAR(valueAt(far), cost, tolerance) << "bar of row " << t;
    ++b;
  }
  // No bar may be left over without a row that has a cost.
  EXPECT_EQ(b, bars.size());
}

TEST(ReportChart, PointsBarsAndZeroLineLieWhereTheTableSays) {
  const PlanningData sample = demo();
  const std::string html = reportHtml(sample, kDate, MarketModel{}, "the demonstration sample");
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("person " + std::to_string(n));
    expectChartOfTable(analysePerson(sample.person(n), n), pages(html)[n - 1]);
  }
  // Mary with the lump sum added now ends near zero.
  const PersonAnalysis mary = analysePerson(sample.person(1), 1);
  ASSERT_TRUE(mary.withLumpSum.has_value());
  // The lump sum is the amount that brings the last balance to zero; the 5 dollars leave room for
  // rounding carried through the years.
  EXPECT_NEAR(mary.withLumpSum->rows[mary.lastRow].endBalance, 0, 5);

  for (std::uint32_t seed = 100; seed < 130; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const PlanningData data = randomData(seed, 4, 0);
    const std::string random = reportHtml(data, kDate, MarketModel{}, "the data files");
    for (int n = 1; n <= 4; ++n) {
      const PersonAnalysis a = analysePerson(data.person(n), n);
      // A refused plan has no chart to read.
      if (a.computed()) expectChartOfTable(a, pages(random)[n - 1]);
    }
  }
}

TEST(ReportChart, HostileFiguresKeepEveryCoordinateANumber) {
  size_t charts = 0;
  for (std::uint32_t seed = 200; seed < 260; ++seed) {
    const PlanningData data = randomData(seed, 10, 3);
    const std::string html = reportHtml(data, kDate, MarketModel{}, "the data files");
    for (const std::string& svg : elements(html, "<svg", "</svg>")) {
      ++charts;
      // The space before each name keeps " x=" from matching inside "cx=".
      for (const char* name : {" x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"",
                               " width=\"", " height=\"", " points=\""}) {
        for (size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
          const size_t start = at + std::string(name).size();
          const std::string value = svg.substr(start, svg.find('"', start) - start);
          ASSERT_FALSE(value.empty()) << name;
          // Digits, point, minus, comma and space are enough for coordinates and point lists. The
          // letters of nan, inf or an exponent such as 1e+20 fail here.
          EXPECT_EQ(value.find_first_not_of("0123456789.-, "), std::string::npos) << "seed " << seed << name << value;
        }
      }
    }
  }
  // Of the 600 persons drawn, more than 50 must have charts; otherwise the loops above could pass
  // with almost nothing checked.
  EXPECT_GT(charts, 50u);
}

}  // namespace
}  // namespace morva::report
