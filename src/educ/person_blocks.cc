/*
 * Turns a person's plan into fixed-column lines on a LineWriter; the amounts are read from the
 * plan as stored, and none is worked out here. A year-by-year table is built by calls in sequence:
 * the headings, the begin line, one row per year, then the table end, which draws the closing rule
 * itself. For a list of persons, listPersons runs first, and its results and totals then feed
 * writePersonLine and writeTotalsLines. Columns line up because text lengths and mask widths add
 * up across functions, so a change to one mask or label usually needs a matching change elsewhere.
 */
#include "educ/person_blocks.h"

#include <string>

#include "console/format.h"
#include "plan/compute.h"

namespace morva {
namespace {

// The words are verbatim, misspellings included.
constexpr std::string_view kCollegeHeadings[] = {
    "                  Start  Current    Inf     Adjusted   Lump Sum or   Monthly",
    "Nr  College Name   Age   Cost/Yrs   Rate   Total Cost  To Fund Now   Deposit",
    "-- -------------- ----- ---------- ------  ----------  -----------   --------",
};
// The second entry is also printed alone by writeYearRule, so its place in the array matters.
constexpr std::string_view kYearHeadings[] = {
    "Year   Additions       Earnings       Balance      Disbursements    Balance",
    "-----  ----------     ----------     ----------    -------------   ----------",
};
constexpr std::string_view kTotalsRule = "------------------------------  ----------  --------  -----------  -------";
// At 31 characters this label is one longer than the dashes above it, which the first totals mask
// makes up for.
constexpr std::string_view kTotalsLabel = "  Totals:......................";

// The masks of the year-by-year table: row 0's " 0     " and "$#,###,###"
// on the screen are the same bytes as 0 with "##" and "     $#,###,###".
constexpr std::string_view kRowMask = "     $#,###,###";

}  // namespace

void writePersonTitleLine(LineWriter& w, std::string_view label, int n, const PersonPlan& person) {
  w.writeText(label);
  w.writeText(formatFree(static_cast<float>(n)));
  w.writeText(":.. ");
  w.writeText(person.name);
  w.writeText(" Current Age:.. ");
  w.writeText(formatFree(person.currentAge));
  w.endLine();
}

void writePersonFigures(LineWriter& w, const DataBlockWords& words, int n, const PersonPlan& person) {
  writePersonTitleLine(w, words.title, n, person);
  w.rule('.', words.dotRuleLength);
  w.writeText(" After Tax Growth/Yield Rate:..... ");
  // Rates are held as percentages, so 10 stands for 10% and is passed unscaled.
  w.writeLine(formatMask("##.##%", person.growthRate));
  w.writeText(" Current Education Fund Balance:.......................");
  w.writeLine(formatMask(" $###,###", person.currentFund));
  w.writeText(words.lumpSumYear);
  // This is a number of years from now, with 0 for now, not a calendar year; data entry takes only
  // answers below 25, so two digits are enough.
  w.writeText(formatMask("##", person.lumpSumYear));
  w.writeText(words.lumpSumOf);
  w.writeLine(formatMask("$###,###", person.lumpSumAmount));
  w.writeText(words.monthlyYear);
  w.writeText(formatMask("##", person.monthlyStartYear));
  w.writeText(words.monthlyOf);
  w.writeText(formatMask(" $####.##", person.monthlyAmount));
  // No line end: the dot rule has no room left on this line (it ends past
  // column 77 on screen and paper alike) and starts the next.
  w.rule('.', words.dotRuleLength);
}

void writeCollegeTable(LineWriter& w, const DataBlockWords& words, const PersonPlan& person) {
  for (std::string_view heading : kCollegeHeadings) w.writeLine(heading);
  const int colleges = person.collegesInUse();
  for (int k = 1; k <= colleges; ++k) {
    const CollegePlan& college = person.college(k);
    w.writeText(std::to_string(k) + ". ");
    w.writeText(college.name);
    // The tab makes the start age begin in the same column whatever the length of the college's
    // name.
    w.tabTo(21);
    w.writeText(formatMask("##", college.startAge));
    w.writeText(formatMask("  $###,###", college.yearlyCost));
    w.writeText(formatMask("/#", college.years));
    w.writeText(formatMask(" ##.##%", college.inflationRate));
    w.writeLine(formatMask("  $###,###", college.adjustedCost));
  }
  // The last heading is the dash rule, used again here to close the table.
  w.writeLine(kCollegeHeadings[2]);
  w.writeText(words.totals);
  w.writeText(formatMask("  $###,###", person.adjustedTotalCost));
  // The last two columns are filled on this line only, because the lump sum and the monthly
  // deposit belong to the person and not to one college.
  w.writeText(formatMask("     $###,###", person.lumpSumNeeded));
  w.writeLine(formatMask("     $####.##", person.monthlyDepositNeeded));
}

void writeYearHeadings(LineWriter& w) {
  for (std::string_view heading : kYearHeadings) w.writeLine(heading);
}

void writeYearRule(LineWriter& w) { w.writeLine(kYearHeadings[1]); }

// The padding follows writeYearRow: 29 + 18 characters end the first amount in column 47, and 16 +
// 14 more end the second in column 77, where a row's two balances end.
void writeBeginLine(LineWriter& w, float fund) {
  w.writeText("Begin:                       ");
  w.writeText(formatMask("        $#,###,###", fund));
  w.writeText(std::string(16, ' '));
  w.writeLine(formatMask("    $#,###,###", fund));
}

void writeYearRow(LineWriter& w, int t, const YearRow& row) {
  w.writeText(formatMask("##", static_cast<float>(t)));
  // The order in the braces is the order of the column heads. Each mask is 15 wide, so after the
  // two-digit year the amounts end in columns 17, 32, 47, 62 and 77.
  for (float amount : {row.additions, row.earnings, row.balance, row.disbursement, row.endBalance})
    w.writeText(formatMask(kRowMask, amount));
  w.endLine();
}

void writeTableEnd(LineWriter& w, bool smallBalanceNote, float fundBalance, float adjustedTotalCost) {
  writeYearRule(w);
  // Both labels are 37 characters long, so the note does not shift the amounts: the fund ends in
  // column 47 under the first Balance, the total cost in column 62 under Disbursements.
  w.writeText(smallBalanceNote ? "End: (Small balance due to rounding) " : "End:                                 ");
  w.writeText(formatMask("$#,###,###", fundBalance));
  w.writeText("     ");
  w.writeLine(formatMask("$#,###,###", adjustedTotalCost));
}

// With no persons in use the loop does not run and the results stay empty. A caller printing
// person n must pass results[n - 1], or the line would follow another plan's verdict.
ListedPersons listPersons(const PlanningData& data) {
  ListedPersons listed;
  const int persons = data.personsInUse();
  for (int n = 1; n <= persons; ++n) {
    const PersonPlan& person = data.person(n);
    listed.results.push_back(planComputability(person));
    listed.totals.add(person, listed.results.back());
  }
  return listed;
}

void writePersonLine(LineWriter& w, std::string_view lead, const PersonPlan& person, ComputeResult result) {
  w.writeText(lead);
  w.writeText(person.name);
  // With a lead of four blanks, "Zoe Bronte" ends in column 14; the tab fills up to column 20, and
  // age 7 under "##" puts its digit in column 22.
  w.tabTo(21);
  w.writeText(formatMask("##", person.currentAge));
  w.writeText(formatMask(" ##", person.collegeCount));
  w.writeText(formatMask("   ##", person.totalYears));
  // Stored figures of a plan that cannot be computed would make it look
  // funded.
  if (result != ComputeResult::Computed) {
    w.writeText("   ");
    w.writeLine(kNotComputableMark);
    return;
  }
  for (float amount : {person.adjustedTotalCost, person.currentFund, person.lumpSumNeeded})
    w.writeText(formatMask("   $###,###", amount));
  w.writeLine(formatMask("    $###.##", person.monthlyDepositNeeded));
}

void writeTotalsLines(LineWriter& w, const PlanTotals& totals) {
  w.writeLine(kTotalsRule);
  w.writeText(kTotalsLabel);
  // Two leading blanks here against three in writePersonLine: 31 + 10 and 30 + 11 both end the
  // first amount in column 41, and the other masks match that function's.
  w.writeText(formatMask("  $###,###", totals.adjustedTotalCost));
  w.writeText(formatMask("   $###,###", totals.currentFund));
  w.writeText(formatMask("   $###,###", totals.lumpSumNeeded));
  w.writeLine(formatMask("    $###.##", totals.monthlyDepositNeeded));
}

}  // namespace morva
