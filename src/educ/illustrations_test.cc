/*
 * Prints the illustrations into a string and checks the text and, above all, how many lines each
 * sheet gets, since pages end by counted blank lines alone. Plans are mostly copies of the
 * demonstration persons, Mary with three colleges and John with one. Paged printouts run through
 * printPaged, whose callback notes the line count at each sheet change; linesOf then cuts the text
 * into lines and checks their width and bytes. A detailed page comes to 62 lines, to which the
 * regular set-up adds 4 at the end, while a laser printout has 4 at its front.
 */
#include "educ/illustrations.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "plan/compute.h"
#include "plan/random_plans_for_tests.h"
#include "support/doubles.h"

namespace morva {
namespace {

const std::string kDash77(77, '-');

PlanningData demonstrationData() {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  return data;
}

// `count` persons: Mary (three colleges, 17 rows) where `pattern` has 'M',
// John (one college, 10 rows) where it has 'J'; numbered names.
PlanningData personsOf(const std::string& pattern) {
  // Position i of the pattern (from 0) becomes person i + 1, so "MJ" gives "Mary 1" and "John 2".
  const PlanningData demo = demonstrationData();
  PlanningData data;
  data.personCount = static_cast<float>(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    PersonPlan& p = data.person(static_cast<int>(i) + 1);
    p = demo.person(pattern[i] == 'M' ? 1 : 2);
    p.name += " " + std::to_string(i + 1);
  }
  return data;
}
// Even positions get M, so a count of 3 gives MJM. Neighbours differ in table length, which makes
// a fill that ignored the rows show up as uneven pages.
PlanningData alternating(int count) {
  std::string pattern;
  for (int i = 0; i < count; ++i) pattern += i % 2 == 0 ? 'M' : 'J';
  return personsOf(pattern);
}

// The printed lines, after checking the bytes: every line ends in CR LF, is
// at most 80 characters, and holds no control byte.
std::vector<std::string> linesOf(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find("\r\n", start);
    // Text after the last CR LF is a failure and must end the loop: npos + 2 wraps round to 1, and
    // the search would start over.
    if (end == std::string::npos) {
      ADD_FAILURE() << "unended line: " << out.substr(start);
      break;
    }
    std::string line = out.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << line;
    // Compared as unsigned, since a plain char may be negative and a byte from 0x80 up would then
    // pass for a control byte.
    for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "control byte in: " << line;
    lines.push_back(std::move(line));
    start = end + 2;
  }
  return lines;
}

// Counts line ends without checking them, so it can be called at a pause while the printout is
// still growing; the byte checks are left to linesOf at the end.
size_t lineCount(const std::string& out) {
  size_t n = 0;
  for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++n;
  return n;
}

// A printout with the next-sheet pause, split into its pages at the pauses.
struct Printout {
  std::string out;
  std::vector<std::string> lines;
  std::vector<size_t> pageLengths;
};

// Runs `print` with a printer and a pause callback and measures the pages. The sink writes into
// result.out, so at a pause the string holds what was printed up to there. Pauses at 66 and 128 in
// 190 lines give pages of 66, 62 and 62; a printout without a pause is one page of its whole
// length.
template <typename Print>
Printout printPaged(Print print) {
  Printout result;
  std::vector<size_t> pauses;
  {
    Printer printer(std::make_unique<StringPrintSink>(result.out));
    print(printer, [&] { pauses.push_back(lineCount(result.out)); });
    printer.finish();
  }
  result.lines = linesOf(result.out);
  size_t previous = 0;
  for (size_t at : pauses) {
    result.pageLengths.push_back(at - previous);
    previous = at;
  }
  result.pageLengths.push_back(result.lines.size() - previous);
  return result;
}

// Counts back from `end`, one past the last line looked at, so that a sheet in the middle of a
// printout can be measured too.
int trailingBlanks(const std::vector<std::string>& lines, size_t end) {
  int n = 0;
  while (end > 0 && lines[end - 1].empty()) --end, ++n;
  return n;
}

TEST(IllustrationsTest, MainIllustrationPageOfTheSample) {
  PlanningData data = demonstrationData();
  std::string out;
  Printer printer(std::make_unique<StringPrintSink>(out));
  // Both titles go through one printer: the second page starts at index 14, which puts its title
  // at 15 and 16.
  printMainIllustrationPage(printer, data, false);
  printMainIllustrationPage(printer, data, true);
  printer.finish();
  const std::vector<std::string> lines = linesOf(out);
  // Totals are the sums of the two persons, such as 58,557 + 23,104 = 81,661 and 83.41 + 94.51 =
  // 177.92.
  const std::vector<std::string> expected = {
      kDash77,
      "                        EDUCATION FUNDING BASIC ANALYSIS",
      "                        --------------------------------",
      kDash77,
      "                        #   #    Adjusted   Current   Lump Sum or  Monthly",
      "Nr.     Name       Age Col Yrs  Total Cost  Col Fund  To Fund Now  Deposit",
      "--- -------------- --- --- ---  ----------  --------  -----------  -------",
      "",
      " 1  Mary             7  3    6   $ 58,557   $ 10,000   $  7,515    $ 83.41",
      " 2  John            12  1    4   $ 23,104   $  5,000   $  5,275    $ 94.51",
      "",
      "------------------------------  ----------  --------  -----------  -------",
      "  Totals:......................  $ 81,661   $ 15,000   $ 12,790    $177.92",
      kDash77,
  };
  ASSERT_EQ(lines.size(), 28u);  // 12 + personCount, twice
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 14), expected);
  EXPECT_EQ(lines[15], "              EDUCATION FUNDING BASIC ANALYSIS & SUB-ILLUSTRATIONS");
  EXPECT_EQ(lines[16], "              ----------------------------------------------------");
}

TEST(IllustrationsTest, MainIllustrationMarksAPlanThatCannotBeComputed) {
  PlanningData data = demonstrationData();
  data.person(2).currentAge = 19;  // college 1 started at 18
  std::string out;
  Printer printer(std::make_unique<StringPrintSink>(out));
  printMainIllustrationPage(printer, data, false);
  printer.finish();
  const std::vector<std::string> lines = linesOf(out);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[8], " 1  Mary             7  3    6   $ 58,557   $ 10,000   $  7,515    $ 83.41");
  // The refused person stays in the list with age and counts but adds nothing to the totals, which
  // therefore equal Mary's line.
  EXPECT_EQ(lines[9], " 2  John            19  1    4   ** PLAN CAN NOT BE COMPUTED **");
  EXPECT_EQ(lines[12], "  Totals:......................  $ 58,557   $ 10,000   $  7,515    $ 83.41");
}

// Twelve lines surround the colleges: 7 of figures, 3 of table head, then a rule and the totals.
// The closing rule thus stands at index 12 + colleges, and 3 - colleges blank lines bring the
// block to 16. Lowering collegeCount leaves Mary's college records in place; the count alone
// decides what prints.
TEST(IllustrationsTest, PersonDataBlockIsSixteenLinesForAnyNumberOfColleges) {
  PlanningData data = personsOf("MMMM");
  data.person(1).collegeCount = 0;
  data.person(2).collegeCount = 1;
  data.person(3).collegeCount = 2;
  for (int colleges = 0; colleges <= 3; ++colleges) {
    SCOPED_TRACE("colleges " + std::to_string(colleges));
    std::string out;
    Printer printer(std::make_unique<StringPrintSink>(out));
    printPersonDataBlock(printer, data.person(colleges + 1), colleges + 1);
    printer.finish();
    const std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(trailingBlanks(lines, 16), 3 - colleges);
    EXPECT_EQ(lines[12 + colleges], kDash77);
  }
}

// Mary's page is 26 + 17 = 43 lines. Its fill is 36 - 17 = 19, with 4 more for the regular set-up,
// so 43 + 23 and 4 + 43 + 19 both make 66.
TEST(IllustrationsTest, MarysDetailedIllustrationFillsOneSheetWithEitherSetUp) {
  for (bool laser : {false, true}) {
    SCOPED_TRACE(laser ? "laser" : "regular");
    PlanningData data = demonstrationData();
    YearTable table;
    Printout p = printPaged(
        [&](Printer& printer, const NextSheetPause&) { printDetailedIllustration(printer, data, 1, table, laser); });
    const std::vector<std::string>& lines = p.lines;
    ASSERT_EQ(lines.size(), 66u);
    const size_t first = laser ? 4 : 0;  // the laser printout's leading blank lines
    for (size_t i = 0; i < first; ++i) EXPECT_EQ(lines[i], "");
    EXPECT_EQ(lines[first], kDash77);
    EXPECT_EQ(lines[first + 1], "                       DETAILED EDUCATION FUNDING ANALYSIS");
    EXPECT_EQ(lines[first + 3], "Current Data for # 1 :.. Mary Current Age:..  7 ");
    // The title, data block, dotted rule and headings take 22 lines, so the Begin line stands at
    // 22 and row t at 23 + t. Row 0 earns 8% of 10,000.
    EXPECT_EQ(lines[first + 22], "Begin:                               $   10,000                    $   10,000");
    EXPECT_EQ(lines[first + 23], " 0     $        0     $      800     $   10,800     $        0     $   10,800");
    EXPECT_EQ(lines[first + 39], "16     $        0     $        0     $   -6,714     $   20,556     $  -27,269");
    EXPECT_EQ(lines[first + 41], "End:                                 $  -27,269     $   58,557");
    EXPECT_EQ(lines[first + 42], std::string(76, '-'));  // the page's 43rd line
    EXPECT_EQ(trailingBlanks(lines, 66), laser ? 19 : 23);
  }
}

TEST(IllustrationsTest, DetailedPageFillDependsOnTheRows) {
  // One college from now for 31 years: rows 0 to 30, the longest table.
  PersonPlan longest;
  // Start age equals current age, so the row count is the college's years alone.
  longest.name = "Long";
  longest.currentAge = 1;
  longest.collegeCount = 1;
  longest.colleges[0] = {"Long U", 1, 1000, 31, 5, 0};
  longest.growthRate = 5;
  PersonPlan thirty = longest;
  thirty.colleges[0].years = 30;

  struct Case {
    PersonPlan person;
    int rows;
    int regularBlanks;
  };
  // The regular fill is 36 - rows + 4: 30 blank lines for 10 rows, 10 for 30 and 9 for 31.
  const Case cases[] = {{demonstrationData().person(2), 10, 30}, {thirty, 30, 10}, {longest, 31, 9}};
  for (const Case& c : cases) {
    for (bool laser : {false, true}) {
      SCOPED_TRACE(std::to_string(c.rows) + (laser ? " rows, laser" : " rows, regular"));
      // A copy, because printing the page computes the person and stores the figures in it, while
      // the cases are const.
      PersonPlan person = c.person;
      YearTable table;
      std::string out;
      Printer printer(std::make_unique<StringPrintSink>(out));
      printDetailedPage(printer, person, 1, table, laser);
      printer.finish();
      const std::vector<std::string> lines = linesOf(out);
      EXPECT_EQ(table.rowCount, c.rows);
      const int blanks = c.regularBlanks - (laser ? 4 : 0);
      EXPECT_EQ(lines.size(), static_cast<size_t>(26 + c.rows + blanks));
      EXPECT_EQ(trailingBlanks(lines, lines.size()), blanks);
    }
  }
}

TEST(IllustrationsTest, PlanThatCannotBeComputedKeepsItsPageToASheet) {
  PlanningData data = demonstrationData();
  data.person(1).colleges[0].startAge = 5;  // before the current age 7
  for (bool laser : {false, true}) {
    SCOPED_TRACE(laser ? "laser" : "regular");
    YearTable table;
    Printout p = printPaged(
        [&](Printer& printer, const NextSheetPause&) { printDetailedIllustration(printer, data, 1, table, laser); });
    // A refused page has 25 lines of its own and a fill of 66 - 4 - 25 = 37, with 4 more for the
    // regular set-up: 25 + 41, or 4 + 25 + 37.
    ASSERT_EQ(p.lines.size(), 66u);
    const size_t first = laser ? 4 : 0;
    EXPECT_EQ(p.lines[first + 3], "Current Data for # 1 :.. Mary Current Age:..  7 ");
    // The reason stands where the Begin line would be, and no row follows: the year rule and the
    // closing rule come right after it.
    EXPECT_EQ(p.lines[first + 22],
              std::string(" **** Plan Can Not Be Computed: ") + refusalText(ComputeResult::StartsBeforeCurrentAge));
    EXPECT_EQ(p.lines[first + 24], std::string(76, '-'));
  }
}

TEST(IllustrationsTest, MainAndSubIllustrationsPauseBeforeEachDetailedPage) {
  for (int persons : {1, 2, 10}) {
    for (bool laser : {false, true}) {
      SCOPED_TRACE(std::to_string(persons) + (laser ? " persons, laser" : " persons, regular"));
      PlanningData data = alternating(persons);
      YearTable table;
      Printout p = printPaged([&](Printer& printer, const NextSheetPause& pause) {
        printMainAndSubIllustrations(printer, data, table, {laser, pause});
      });
      // The first page 66 lines either way; the detailed pages 66 regular, 62 laser.
      std::vector<size_t> expected(static_cast<size_t>(persons) + 1, laser ? 62 : 66);
      // The main page and its fill make 62 lines, and the laser lead of 4 brings them to 66. That
      // lead is printed once per printout, so the later laser pages stay at 62.
      expected[0] = 66;
      EXPECT_EQ(p.pageLengths, expected);
      EXPECT_EQ(p.lines[laser ? 5 : 1], "              EDUCATION FUNDING BASIC ANALYSIS & SUB-ILLUSTRATIONS");
      size_t pageStart = 66;
      for (int n = 1; n <= persons; ++n) {
        EXPECT_EQ(p.lines[pageStart + 1], "                       DETAILED EDUCATION FUNDING ANALYSIS");
        // The number is matched together with the text after it, so that person 1 is not taken for
        // person 10.
        EXPECT_EQ(p.lines[pageStart + 3].rfind("Current Data for # " + std::to_string(n) + " :.. ", 0), 0u);
        pageStart += laser ? 62 : 66;
      }
    }
  }
}

// A person takes 17 lines, a rule and 16 of data. From three persons on, the first sheet is 12 +
// persons, 2 of head, 34 for two persons and 18 - persons blank: 66, or 70 with the laser lead.
// Middle sheets are 3 x 17 + 9 = 60 with either set-up. The last is its persons plus the table's
// fill, as 2 x 17 + 24 + 4 = 62 for 10 persons, regular.
TEST(IllustrationsTest, RecapPagesFollowTheFillTable) {
  struct Case {
    int persons;
    std::vector<size_t> regular;
    std::vector<size_t> laser;
  };
  const Case cases[] = {
      {1, {66}, {66}},
      {2, {66}, {66}},
      {3, {66, 26}, {70, 22}},
      {4, {66, 62}, {70, 58}},
      {5, {66, 60}, {70, 56}},
      {6, {66, 60, 64}, {70, 60, 60}},
      {7, {66, 60, 62}, {70, 60, 58}},
      {8, {66, 60, 60}, {70, 60, 56}},
      {9, {66, 60, 60, 64}, {70, 60, 60, 60}},
      {10, {66, 60, 60, 62}, {70, 60, 60, 58}},
  };
  for (const Case& c : cases) {
    for (bool laser : {false, true}) {
      SCOPED_TRACE(std::to_string(c.persons) + (laser ? " persons, laser" : " persons, regular"));
      PlanningData data = personsOf(std::string(static_cast<size_t>(c.persons), 'M'));
      Printout p = printPaged([&](Printer& printer, const NextSheetPause& pause) {
        printMainIllustrationWithRecap(printer, data, {laser, pause});
      });
      EXPECT_EQ(p.pageLengths, laser ? c.laser : c.regular);
      const size_t title = laser ? 5 : 1;
      EXPECT_EQ(p.lines[title], "                        EDUCATION FUNDING BASIC ANALYSIS");
      // The recap starts after the main page: two blank lines for one person.
      const size_t recap = title - 1 + 12 + static_cast<size_t>(c.persons);
      // Both forms take two lines, so the first data block starts at recap + 2 either way.
      if (c.persons == 1) {
        EXPECT_EQ(p.lines[recap], "");
        EXPECT_EQ(p.lines[recap + 1], "");
      } else {
        EXPECT_EQ(p.lines[recap], "General Data for Each Person:");
      }
      EXPECT_EQ(p.lines[recap + 2], kDash77);
      EXPECT_EQ(p.lines[recap + 3].rfind("Current Data for # 1 :.. ", 0), 0u);
    }
  }
}

// The first sheet holds 15 + 2 + 2 x 17 = 51 lines, and 18 - 3 = 15 blank lines fill it to 66.
// Person 3 then opens the next sheet at index 66, which has 17 + 5 + 4 = 26 lines.
TEST(IllustrationsTest, RecapBreaksBeforePersonThreeWithFifteenBlankLines) {
  PlanningData data = personsOf("MMM");
  Printout p = printPaged([&](Printer& printer, const NextSheetPause&) {
    printMainIllustrationWithRecap(printer, data, {false, {}});
  });
  // Main page 15 lines, header 2, persons 1 and 2 (17 each) up to line 49.
  ASSERT_EQ(p.lines.size(), 92u);
  EXPECT_EQ(trailingBlanks(p.lines, 66), 15);
  EXPECT_EQ(p.lines[66], kDash77);
  EXPECT_EQ(p.lines[67], "Current Data for # 3 :.. Mary 3 Current Age:..  7 ");
}

// An empty pause has to be skipped, not called, as calling an empty std::function throws.
TEST(IllustrationsTest, ContinuousPrintingNeverPauses) {
  PlanningData data = alternating(10);
  YearTable table;
  std::string out;
  Printer printer(std::make_unique<StringPrintSink>(out));
  printMainIllustrationWithRecap(printer, data, {false, {}});
  printMainAndSubIllustrations(printer, data, table, {false, {}});
  printer.finish();
  // The recap of 10 persons is 66 + 60 + 60 + 62 = 248 lines; the main page and its 10 detailed
  // pages are 11 sheets of 66.
  EXPECT_EQ(linesOf(out).size(), 248u + 11 * 66);
}

// John with a lump sum in year 4 and monthly additions from year 3: the
// whole detailed page, every line and column, as worked out by hand from the
// computation's steps.
TEST(IllustrationsTest, JohnsDetailedPageLineByLine) {
  PlanningData data = demonstrationData();
  PersonPlan& john = data.person(2);
  // The years entered are row numbers: additions of 12 x 75.50 = 906 begin in row 3, and row 4
  // adds the 2,500 to make 3,406. Additions end with row 5, as college starts in row 6 (18 - 12).
  john.lumpSumAmount = 2500;
  john.lumpSumYear = 4;
  john.monthlyAmount = 75.5f;
  john.monthlyStartYear = 3;
  YearTable table;
  std::string out;
  Printer printer(std::make_unique<StringPrintSink>(out));
  printDetailedPage(printer, john, 2, table, false);
  printer.finish();
  const std::string dots(77, '.');
  // Amounts are rounded for print one by one, so a row may look 1 off: row 6 shows 16,562 less
  // 5,360 as 11,201.
  const std::vector<std::string> expected = {
      kDash77,
      "                       DETAILED EDUCATION FUNDING ANALYSIS",
      "                       -----------------------------------",
      "Current Data for # 2 :.. John Current Age:..  12 ",
      dots,
      " After Tax Growth/Yield Rate:..... 10.00%",
      " Current Education Fund Balance:....................... $  5,000",
      " Future Planned Lump-Sum Deposit in Year:. 4 of:....... $  2,500",
      " Planned Monthly Additions Starting in Year:. 3 of:................  $  75.50",
      dots,
      "                  Start  Current    Inf     Adjusted   Lump Sum or   Monthly",
      "Nr  College Name   Age   Cost/Yrs   Rate   Total Cost  To Fund Now   Deposit",
      "-- -------------- ----- ---------- ------  ----------  -----------   --------",
      "1. Regular U        18  $  4,000/4  5.00%  $ 23,104",
      "-- -------------- ----- ---------- ------  ----------  -----------   --------",
      " Requirement Totals:.....................  $ 23,104     $  1,776     $  31.82",
      kDash77,
      "",
      "",
      dots,
      "Year   Additions       Earnings       Balance      Disbursements    Balance",
      "-----  ----------     ----------     ----------    -------------   ----------",
      "Begin:                               $    5,000                    $    5,000",
      " 0     $        0     $      500     $    5,500     $        0     $    5,500",
      " 1     $        0     $      550     $    6,050     $        0     $    6,050",
      " 2     $        0     $      605     $    6,655     $        0     $    6,655",
      " 3     $      906     $      714     $    8,275     $        0     $    8,275",
      " 4     $    3,406     $    1,130     $   12,811     $        0     $   12,811",
      " 5     $      906     $    1,339     $   15,056     $        0     $   15,056",
      " 6     $        0     $    1,506     $   16,562     $    5,360     $   11,201",
      " 7     $        0     $    1,120     $   12,322     $    5,628     $    6,693",
      " 8     $        0     $      669     $    7,362     $    5,910     $    1,453",
      " 9     $        0     $      145     $    1,598     $    6,205     $   -4,607",
      "-----  ----------     ----------     ----------    -------------   ----------",
      "End:                                 $   -4,607     $   23,104",
      std::string(76, '-'),
  };
  const std::vector<std::string> lines = linesOf(out);
  ASSERT_EQ(lines.size(), 66u);  // 26 + 10 lines and 30 blank lines
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 36), expected);
  EXPECT_EQ(trailingBlanks(lines, 66), 30);
}

// Random data sets, plausible and hostile, with any personCount: every
// printout keeps to 80 columns of plain text; unless an amount overflowed its
// mask (a "%" pushes the rest of its line to the next printer line), every
// sheet of the main and sub-illustrations has its full count of lines.
TEST(IllustrationsTest, RandomDataPrintsWithinEightyColumnsAndFillsItsSheets) {
  // A fixed seed gives the same data sets on each run, so a failing one can be found again by its
  // number.
  RandomPlans random(20261221);
  // Negative, fractional, too large and not-a-number counts are among these. personsInUse has to
  // bring them into 0 to kMaxPersons, since its result picks the persons and indexes the recap's
  // fill table.
  const float counts[] = {0, 1, 2, 3, 5, 9, 10, 37.6f, -3, 2.5f, std::numeric_limits<float>::quiet_NaN()};
  int fullSheets = 0;
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE("data set " + std::to_string(i));
    PlanningData data;
    data.personCount = counts[random.below(static_cast<int>(std::size(counts)))];
    // Each record is filled, whatever the count says, because the single illustration below may
    // pick a person beyond it.
    for (PersonPlan& person : data.persons) person = random.person(i % 3 == 0 ? 8 : 0);
    const bool laser = random.chance(0.5);
    YearTable table;
    // The width and byte checks happen inside printPaged, for this and the next two printouts.
    // This one also computes the persons in use, so the recap after it prints their stored
    // figures.
    const Printout sub = printPaged([&](Printer& printer, const NextSheetPause& pause) {
      printMainAndSubIllustrations(printer, data, table, {laser, pause});
    });
    const Printout recap = printPaged([&](Printer& printer, const NextSheetPause& pause) {
      printMainIllustrationWithRecap(printer, data, {laser, pause});
    });
    const Printout single = printPaged([&](Printer& printer, const NextSheetPause&) {
      printDetailedIllustration(printer, data, 1 + random.below(kMaxPersons), table, laser);
    });
    EXPECT_FALSE(recap.lines.empty());
    if (sub.out.find('%') == std::string::npos) {
      std::vector<size_t> expected(static_cast<size_t>(data.personsInUse()) + 1, laser ? 62 : 66);
      expected[0] = 66;
      EXPECT_EQ(sub.pageLengths, expected);
      ++fullSheets;
    }
    if (single.out.find('%') == std::string::npos) {
      EXPECT_EQ(single.lines.size(), 66u);
    }
  }
  EXPECT_GT(fullSheets, 50);
}

}  // namespace
}  // namespace morva
