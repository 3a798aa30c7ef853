// The blocks of a person's figures that the screens and the printed
// illustrations share, written once against a LineWriter (the Console or the
// Printer). Where screen and paper differ, the caller passes its own labels;
// every number goes through formatFree or formatMask.
#pragma once

#include <string_view>
#include <vector>

#include "console/line_writer.h"
#include "plan/compute.h"
#include "plan/planning.h"

namespace morva {

// The labels in which a person's data block differs between the DETAILED
// DATA SCREEN and the printed person data block.
struct DataBlockWords {
  std::string_view title;        // the head line up to the person's number
  int dotRuleLength;             // the dot rules around the fund and contribution lines
  std::string_view lumpSumYear;  // before G
  std::string_view lumpSumOf;    // between G and F
  std::string_view monthlyYear;  // before I
  std::string_view monthlyOf;    // between I and H
  std::string_view totals;       // before the three totals under the colleges
};

// One line: the label, n in the free form, ":.. ", the name, " Current Age:.. ",
// the current age in the free form.
void writePersonTitleLine(LineWriter& w, std::string_view label, int n, const PersonPlan& person);

// The head line with words.title, a dot rule, the growth rate, the fund, the
// lump sum and the monthly additions, and a dot rule.
void writePersonFigures(LineWriter& w, const DataBlockWords& words, int n, const PersonPlan& person);

// The three college headings, one line per college in use, the closing rule
// and the totals line with words.totals.
void writeCollegeTable(LineWriter& w, const DataBlockWords& words, const PersonPlan& person);

// The two column heads of a year-by-year table.
void writeYearHeadings(LineWriter& w);
// The rule under the column heads, which also closes the table.
void writeYearRule(LineWriter& w);
// The "Begin:" line: the fund under both Balance columns.
void writeBeginLine(LineWriter& w, float fund);
// Row t of the table: t with "##" and the five amounts (77 characters).
void writeYearRow(LineWriter& w, int t, const YearRow& row);
// The closing rule of the table and the "End:" line with the fund balance
// and the total cost.
void writeTableEnd(LineWriter& w, bool smallBalanceNote, float fundBalance, float adjustedTotalCost);

// The persons listed on the GENERAL MENU and the main illustration, each
// plan checked once for the screen or page: whether it can be computed, and
// the totals over those that can.
struct ListedPersons {
  std::vector<ComputeResult> results;  // person n at n - 1
  PlanTotals totals;
};
ListedPersons listPersons(const PlanningData& data);

// One person's line of the GENERAL MENU and of the main illustration: the
// lead, the name, then from column 21 age, colleges, years and the four
// amounts; a plan that cannot be computed (`result` a refusal) shows its
// mark in place of the amounts.
void writePersonLine(LineWriter& w, std::string_view lead, const PersonPlan& person, ComputeResult result);

// The rule over the totals and the totals line.
void writeTotalsLines(LineWriter& w, const PlanTotals& totals);

}  // namespace morva
