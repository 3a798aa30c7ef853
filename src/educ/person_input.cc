// The person data input sequence: one screen per call, in the order of the
// data sheet (person, each college's two screens, contributions, fund). Every
// item shows the value held, asks for a new one and confirms the value used;
// every screen ends with CORRECT/REEDIT. Where the sequence stands is
// module.input, so a long session never nests calls.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "console/format.h"
#include "educ/analysis_module.h"

namespace morva {
namespace {

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view nameRuler = "                                                x..max length.x";
  std::string_view namePrompt = "     Input New Name or Press Return for Same:.. ";
  std::string_view correctPrompt = "CORRECT=Press Return, REEDIT=Type 1 and Press Return:.. ";
  std::string_view amountPrompt = "     Input New Amount or Press Return for Same:........ $ ";
  std::string_view yearPrompt = "     Press Return for NOW or Type # of Year:...........   ";
  std::string_view yearNote = "     NOTE: Use in # of Years, NOT Year Number - Reenter";
  std::string_view personHeader = "Data Input for #";
  std::string_view collegeHeader = "Name of College# ";
} kSequenceWords;
static_assert(kSequenceWords.namePrompt.size() == 48 && kSequenceWords.nameRuler.find('x') == 48,
              "the typed name starts under the ruler's first x");

// An item of the sequence: its line with the value held, and its line with
// the value used.
struct ItemWords {
  std::string_view noted;
  std::string_view willUse;
};

// A label and a number in the free form, as one line.
void writeValue(Console& c, std::string_view label, float value) {
  c.writeText(label);
  c.writeLine(formatFree(value));
}

// A label and a rate with "##.##", as one line.
void writeRate(Console& c, std::string_view label, float rate) {
  c.writeText(label);
  c.writeLine(formatMask("##.##", rate));
}

// The answer rules of the sequence: an answer above 0 is taken; otherwise the
// value held stays, or the item's default is taken.
float aboveZeroOrKeep(float answer, float held) { return answer > 0 ? answer : held; }
float aboveZeroOrDefault(float answer, float fallback) { return answer > 0 ? answer : fallback; }

// The number of colleges as a whole count 1 to 3 (a cleared person's 0 gives 1).
float collegesWithinRange(float count) {
  if (std::isnan(count)) return 1;
  const float whole = std::nearbyint(count);
  return std::clamp(whole, 1.0f, 3.0f);
}

std::string collegeNumber(int k) { return std::to_string(k); }

void askName(Console& c, std::string& name) {
  c.writeLine(kSequenceWords.nameRuler);
  std::string typed = c.askText(kSequenceWords.namePrompt);
  if (!typed.empty()) name = std::move(typed);
}

// The dash rule and CORRECT/REEDIT; the screen is cleared after the answer.
// True when the screen is to be repeated.
bool reeditAsked(Console& c) {
  c.dashRule();
  const float answer = c.askNumber(kSequenceWords.correctPrompt);
  c.clearScreen();
  return answer == 1;
}

void writePersonHeader(Console& c, int n, const PersonPlan& person) {
  c.dashRule();
  c.writeText(kSequenceWords.personHeader);
  c.writeText(formatFree(static_cast<float>(n)));
  c.writeText(": ");
  c.writeText(person.name);
  c.endLine();
  c.writeLine(std::string(41, '-'));
}

void writeCollegeHeader(Console& c, int k, const CollegePlan& college) {
  c.writeLine();
  c.writeText(std::string(kSequenceWords.collegeHeader) + collegeNumber(k) + ": ");
  c.writeText(college.name);
  c.endLine();
}

// A contribution year: below 25 is taken as typed (Return is 0, now);
// 25 or more is a calendar year and is asked again.
float askYear(Console& c) {
  for (;;) {
    const float answer = c.askNumber(kSequenceWords.yearPrompt);
    if (answer < 25) return answer;
    c.writeLine();
    c.writeLine(kSequenceWords.yearNote);
  }
}

// An amount item: an answer above 0 is taken, else the amount held stays.
void askAmountItem(Console& c, const ItemWords& words, float& amount) {
  writeValue(c, words.noted, amount);
  amount = aboveZeroOrKeep(c.askNumber(kSequenceWords.amountPrompt), amount);
  writeValue(c, words.willUse, amount);
  c.writeLine();
}

// A year item: the answer as askYear takes it.
void askYearItem(Console& c, const ItemWords& words, float& year) {
  writeValue(c, words.noted, year);
  year = askYear(c);
  writeValue(c, words.willUse, year);
  c.writeLine();
}

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view title[2] = {
      "Data Input for Education Funding Analysis",
      "-----------------------------------------",
  };
  std::string_view name = "Name of Person#";
  std::string_view nameTail = ":.......................... ";
  std::string_view age = "  A. Current Age of Person#";
  std::string_view ageTail = " :................... ";
  std::string_view agePrompt = "     Input New Age or Press Return for Same:....  ";
  std::string_view ageUsed = "     Will Use as Current Age:................... ";
  std::string_view collegesNote[4] = {
      "  *  You now have the Option of Choosing From 1 to 3 Colleges. A Person may",
      "     Attend up to Three Colleges one after the other, for Example a Community",
      "     College at $1,000/Yr for 2 Years, then a Regular College at $4,000/Yr for",
      "     2 more Years, then a Graduate School at $10,000/Yr for 2 more Years.",
  };
  std::string_view collegesNoted = "     Current Noted Number of Colleges to Use:... ";
  std::string_view collegesPrompt = "     Input New Number or Press Return for 1:....  ";
  std::string_view collegesTooMany = "Maximum allowed is 3, Press Return to Reenter:....... ";
  std::string_view collegesUsed = "     Will Use as Number of Colleges:............ ";
} kPersonWords;

void askCollegeCount(Console& c, PersonPlan& person) {
  for (;;) {
    writeValue(c, kPersonWords.collegesNoted, person.collegeCount);
    const float answer = c.askNumber(kPersonWords.collegesPrompt);
    if (answer > 3) {
      c.askNumber(kPersonWords.collegesTooMany);
      continue;
    }
    if (answer == 0) {
      person.collegeCount = 1;
    } else if (answer > 0) {
      // A fraction such as 2.5 is taken as the nearest whole count.
      person.collegeCount = collegesWithinRange(answer);
    } else {
      // A negative answer keeps the count held; a cleared person has none, so 1.
      person.collegeCount = collegesWithinRange(person.collegeCount);
    }
    return;
  }
}

ModuleScreen showPersonScreen(AnalysisModule& module, bool clearFigures) {
  Console& c = module.console;
  const int n = module.currentPerson;
  PersonPlan& person = module.data.person(n);
  if (clearFigures) {
    c.clearScreen();
    module.table = YearTable{};
  }
  c.dashRule();
  for (std::string_view line : kPersonWords.title) c.writeLine(line);
  c.writeText(kPersonWords.name);
  c.writeText(formatMask("##", static_cast<float>(n)));
  c.writeText(kPersonWords.nameTail);
  c.writeText(person.name);
  c.endLine();
  c.writeLine();
  askName(c, person.name);
  c.writeLine();

  c.writeText(kPersonWords.age);
  c.writeText(formatMask("#", static_cast<float>(n)));
  c.writeText(kPersonWords.ageTail);
  c.writeLine(formatFree(person.currentAge));
  person.currentAge = aboveZeroOrKeep(c.askNumber(kPersonWords.agePrompt), person.currentAge);
  writeValue(c, kPersonWords.ageUsed, person.currentAge);
  c.writeLine();

  for (std::string_view line : kPersonWords.collegesNote) c.writeLine(line);
  c.writeLine();
  askCollegeCount(c, person);
  writeValue(c, kPersonWords.collegesUsed, person.collegeCount);
  c.writeLine();

  if (reeditAsked(c)) {
    module.input.step = InputStep::PersonAgain;
  } else {
    module.input.step = InputStep::CollegeFirst;
    module.input.college = 1;
  }
  return ModuleScreen::PersonInput;
}

// The words are verbatim, misspellings included. A pair of texts stands on
// either side of a college's number.
constexpr struct {
  std::string_view startsPerson = "  B. ";
  std::string_view startsCollege = " will start college #";
  std::string_view startsTail = " at:";
  // College 1.
  std::string_view firstAgeNoted = "                    Current Age Noted:.......... ";
  std::string_view firstAgePrompt = "     Input New Age or Press Return for Age 18:..  ";
  std::string_view firstAgeUsed = "     Will Use as Start College Age:............. ";
  std::string_view firstCostNoted = "  C. Current Yearly Cost Noted:................. $ ";
  std::string_view firstCostPrompt = "     Input New Cost or Press Return=$ 4000/Yr:..    ";
  std::string_view firstCostUsed = "     Will Use as Yearly Cost Amount:............ $ ";
  // Colleges 2 and 3.
  std::string_view laterAgeNoted = "                        Current Age Noted:.................. ";
  std::string_view endAge[2] = {"     Age at which will end at College #", " will be:........... "};
  std::string_view endAgePrompt[2] = {"     Input New Age or Press Return for Age end College #", ":..  "};
  std::string_view tooEarly = "ERROR * Start Age Can Not Be Before Ending Last School - Press Return  ";
  std::string_view laterAgeUsed[2] = {"     Will Use as Start College #", " Age:...................... "};
  std::string_view laterCostNoted[2] = {"  C. Current Yearly Cost for College #", " Noted:............ $ "};
  std::string_view laterCostPrompt = "     Input New Cost or Press Return for Same as Current:..    ";
  std::string_view laterCostUsed = "     Will Use as Yearly Cost Amount:...................... $ ";
} kCollegeFirstWords;

// The pair of texts around the number.
std::string around(const std::string_view (&pair)[2], const std::string& number) {
  return std::string(pair[0]) + number + std::string(pair[1]);
}

void askStartAgeAfter(Console& c, int k, const CollegePlan& previous, CollegePlan& college) {
  const auto& words = kCollegeFirstWords;
  writeValue(c, words.laterAgeNoted, college.startAge);
  const float endAge = previous.startAge + previous.years;
  const std::string before = collegeNumber(k - 1);
  for (;;) {
    c.writeLine();
    writeValue(c, around(words.endAge, before), endAge);
    const float answer = c.askNumber(around(words.endAgePrompt, before));
    if (answer == 0)
      college.startAge = endAge;
    else if (answer > 0)
      college.startAge = answer;
    if (!(college.startAge < endAge)) break;
    c.askNumber(words.tooEarly);
  }
  writeValue(c, around(words.laterAgeUsed, collegeNumber(k)), college.startAge);
}

ModuleScreen showCollegeFirstScreen(AnalysisModule& module) {
  Console& c = module.console;
  const auto& words = kCollegeFirstWords;
  PersonPlan& person = module.data.person(module.currentPerson);
  const int k = std::clamp(module.input.college, 1, kMaxColleges);
  CollegePlan& college = person.college(k);
  const std::string number = collegeNumber(k);

  c.clearScreen();
  writePersonHeader(c, module.currentPerson, person);
  writeCollegeHeader(c, k, college);
  askName(c, college.name);
  c.blankLines(2);
  c.writeText(words.startsPerson);
  c.writeText(person.name);
  c.writeText(std::string(words.startsCollege) + number + std::string(words.startsTail));
  c.endLine();

  if (k == 1) {
    writeValue(c, words.firstAgeNoted, college.startAge);
    college.startAge = aboveZeroOrDefault(c.askNumber(words.firstAgePrompt), 18);
    writeValue(c, words.firstAgeUsed, college.startAge);
    c.blankLines(2);
    writeValue(c, words.firstCostNoted, college.yearlyCost);
    college.yearlyCost = aboveZeroOrDefault(c.askNumber(words.firstCostPrompt), 4000);
    writeValue(c, words.firstCostUsed, college.yearlyCost);
    c.writeLine();
  } else {
    askStartAgeAfter(c, k, person.college(k - 1), college);
    c.writeLine();
    writeValue(c, around(words.laterCostNoted, number), college.yearlyCost);
    college.yearlyCost = aboveZeroOrKeep(c.askNumber(words.laterCostPrompt), college.yearlyCost);
    writeValue(c, words.laterCostUsed, college.yearlyCost);
  }
  c.writeLine();

  if (!reeditAsked(c)) module.input.step = InputStep::CollegeSecond;
  return ModuleScreen::PersonInput;
}

// The words are verbatim, misspellings included. A pair of texts stands on
// either side of a college's number.
constexpr struct {
  // College 1.
  std::string_view firstYearsNoted = "  D. Number of Years to Attend College #1 Noted:........  ";
  std::string_view firstYearsPrompt = "     Input New Number of Years or Press Return for 4:...   ";
  std::string_view firstYearsUsed = "     Will Use as Number of Years to Attend College #1:..  ";
  // Colleges 2 and 3.
  std::string_view laterYearsNoted[2] = {"  D. Number of Years to Attend College #", " Noted:..........  "};
  std::string_view laterYearsPrompt = "     Input New Number of Years or Press Return for Same:..   ";
  std::string_view laterYearsUsed[2] = {"     Will Use as Number of Years to Attend College #", ":....  "};
  // Every college.
  std::string_view rateNoted[2] = {"  E. Yearly Education Cost Inflation Rate for College #", ":. % "};
  std::string_view ratePrompt = "     Input New Inflation Rate or Press Return for 5%:..... %  ";
  std::string_view rateUsed[2] = {"     Will Use as Yearly Inflation Rate for College #", ":.... % "};
} kCollegeSecondWords;

ModuleScreen showCollegeSecondScreen(AnalysisModule& module) {
  Console& c = module.console;
  const auto& words = kCollegeSecondWords;
  PersonPlan& person = module.data.person(module.currentPerson);
  const int k = std::clamp(module.input.college, 1, kMaxColleges);
  CollegePlan& college = person.college(k);
  const std::string number = collegeNumber(k);

  // College 1's screen was cleared by the confirmation before it.
  if (k > 1) c.clearScreen();
  writePersonHeader(c, module.currentPerson, person);
  writeCollegeHeader(c, k, college);
  c.blankLines(2);

  if (k == 1) {
    writeValue(c, words.firstYearsNoted, college.years);
    college.years = aboveZeroOrDefault(c.askNumber(words.firstYearsPrompt), 4);
    writeValue(c, words.firstYearsUsed, college.years);
  } else {
    writeValue(c, around(words.laterYearsNoted, number), college.years);
    college.years = aboveZeroOrKeep(c.askNumber(words.laterYearsPrompt), college.years);
    writeValue(c, around(words.laterYearsUsed, number), college.years);
  }
  c.blankLines(2);

  writeRate(c, around(words.rateNoted, number), college.inflationRate);
  college.inflationRate = aboveZeroOrDefault(c.askNumber(words.ratePrompt), 5);
  writeRate(c, around(words.rateUsed, number), college.inflationRate);
  c.blankLines(2);

  if (reeditAsked(c)) return ModuleScreen::PersonInput;
  if (k >= person.collegesInUse()) {
    module.input.step = InputStep::Contributions;
  } else {
    module.input.step = InputStep::CollegeFirst;
    module.input.college = k + 1;
  }
  return ModuleScreen::PersonInput;
}

// The words are verbatim, misspellings included.
constexpr struct {
  ItemWords lumpSum = {"  F. Amount to Contribute as LUMP SUM Now or In Future: $ ",
                       "     Will Use as LUMP-SUM Contribution Amount:......... $ "};
  ItemWords lumpSumYear = {"  G. Contribution as LUMP SUM will be Made in Year:....  ",
                           "     Will Use as LUMP-SUM Contribution Year:...........  "};
  ItemWords monthly = {"  H. Amount to Contribute Monthly Now or In Future:.... $ ",
                       "     Will Use as Monthly Contribution Amount:.......... $ "};
  ItemWords monthlyYear = {"  I. Contribution as Monthly will Start in Year:.......  ",
                           "     Will Use as Start Monthly Contribution in Year:...  "};
} kContributionWords;

// The head of the contributions and fund screens; gives the person.
PersonPlan& startItemsScreen(AnalysisModule& module) {
  Console& c = module.console;
  PersonPlan& person = module.data.person(module.currentPerson);
  c.clearScreen();
  writePersonHeader(c, module.currentPerson, person);
  c.writeLine();
  return person;
}

ModuleScreen showContributionsScreen(AnalysisModule& module) {
  Console& c = module.console;
  PersonPlan& person = startItemsScreen(module);

  askAmountItem(c, kContributionWords.lumpSum, person.lumpSumAmount);
  askYearItem(c, kContributionWords.lumpSumYear, person.lumpSumYear);
  askAmountItem(c, kContributionWords.monthly, person.monthlyAmount);
  askYearItem(c, kContributionWords.monthlyYear, person.monthlyStartYear);

  if (!reeditAsked(c)) module.input.step = InputStep::Fund;
  return ModuleScreen::PersonInput;
}

// After the fund screen: the person is computed (Regular) or the sample loaded
// again over what was typed (Demonstration); then home, the next person, or the GENERAL MENU.
ModuleScreen endOfSequence(AnalysisModule& module) {
  if (module.regular)
    computeForScreens(module, module.currentPerson, true);
  else
    loadDemonstrationData(module.data, module.control.spareCode);

  if (module.selectedPerson > 0) return home(module);
  if (module.input.allPersons && module.currentPerson < module.input.lastPerson) {
    ++module.currentPerson;
    module.input.step = InputStep::Person;
    module.input.college = 1;
    return ModuleScreen::PersonInput;
  }
  module.input.allPersons = false;
  module.selectedPerson = 0;
  return ModuleScreen::GeneralMenu;
}

// The words are verbatim, misspellings included.
constexpr struct {
  ItemWords fund = {"  J. CURRENT Amount Earmarked for Education Fund:...... $ ",
                    "     Will Use as Current Education Fund Amount:........ $ "};
  ItemWords rate = {"  K. CURRENT After-Tax Growth/Yield Rate on This Fund:. % ",
                    "     Will Use as After-Tax Growth/Yield Rate:.......... % "};
  std::string_view ratePrompt = "     Input New Rate or Press Return for 10%:........... %  ";
} kFundWords;

ModuleScreen showFundScreen(AnalysisModule& module) {
  Console& c = module.console;
  PersonPlan& person = startItemsScreen(module);

  askAmountItem(c, kFundWords.fund, person.currentFund);

  writeRate(c, kFundWords.rate.noted, person.growthRate);
  person.growthRate = aboveZeroOrDefault(c.askNumber(kFundWords.ratePrompt), 10);
  writeRate(c, kFundWords.rate.willUse, person.growthRate);
  c.writeLine();

  if (reeditAsked(c)) return ModuleScreen::PersonInput;
  return endOfSequence(module);
}

}  // namespace

ModuleScreen showPersonInput(AnalysisModule& module) {
  module.currentPerson = std::clamp(module.currentPerson, 1, kMaxPersons);
  switch (module.input.step) {
    case InputStep::Person: return showPersonScreen(module, true);
    case InputStep::PersonAgain: return showPersonScreen(module, false);
    case InputStep::CollegeFirst: return showCollegeFirstScreen(module);
    case InputStep::CollegeSecond: return showCollegeSecondScreen(module);
    case InputStep::Contributions: return showContributionsScreen(module);
    case InputStep::Fund: return showFundScreen(module);
  }
  return showPersonScreen(module, true);
}

}  // namespace morva
