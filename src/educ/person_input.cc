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

constexpr std::string_view kNameRuler = "                                                x..max length.x";
constexpr std::string_view kNamePrompt = "     Input New Name or Press Return for Same:.. ";
constexpr std::string_view kCorrectPrompt = "CORRECT=Press Return, REEDIT=Type 1 and Press Return:.. ";
constexpr std::string_view kAmountPrompt = "     Input New Amount or Press Return for Same:........ $ ";
constexpr std::string_view kYearPrompt = "     Press Return for NOW or Type # of Year:...........   ";
static_assert(kNamePrompt.size() == 48 && kNameRuler.find('x') == 48,
              "the typed name starts under the ruler's first x");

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

int collegesInUse(const PersonPlan& person) { return static_cast<int>(collegesWithinRange(person.collegeCount)); }

std::string collegeNumber(int k) { return std::to_string(k); }

void askName(Console& c, std::string& name) {
  c.writeLine(kNameRuler);
  std::string typed = c.askText(kNamePrompt);
  if (!typed.empty()) name = std::move(typed);
}

// The dash rule and CORRECT/REEDIT; the screen is cleared after the answer.
// True when the screen is to be repeated.
bool reeditAsked(Console& c) {
  c.dashRule();
  const float answer = c.askNumber(kCorrectPrompt);
  c.clearScreen();
  return answer == 1;
}

void writePersonHeader(Console& c, int n, const PersonPlan& person) {
  c.dashRule();
  c.writeText("Data Input for #");
  c.writeText(formatFree(static_cast<float>(n)));
  c.writeText(": ");
  c.writeText(person.name);
  c.endLine();
  c.writeLine(std::string(41, '-'));
}

void writeCollegeHeader(Console& c, int k, const CollegePlan& college) {
  c.writeLine();
  c.writeText("Name of College# " + collegeNumber(k) + ": ");
  c.writeText(college.name);
  c.endLine();
}

// A contribution year: below 25 is taken as typed (Return is 0, now);
// 25 or more is a calendar year and is asked again.
float askYear(Console& c) {
  for (;;) {
    const float answer = c.askNumber(kYearPrompt);
    if (answer < 25) return answer;
    c.writeLine();
    c.writeLine("     NOTE: Use in # of Years, NOT Year Number - Reenter");
  }
}

void askCollegeCount(Console& c, PersonPlan& person) {
  for (;;) {
    writeValue(c, "     Current Noted Number of Colleges to Use:... ", person.collegeCount);
    const float answer = c.askNumber("     Input New Number or Press Return for 1:....  ");
    if (answer > 3) {
      c.askNumber("Maximum allowed is 3, Press Return to Reenter:....... ");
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
  c.writeLine("Data Input for Education Funding Analysis");
  c.writeLine("-----------------------------------------");
  c.writeText("Name of Person#");
  c.writeText(formatMask("##", static_cast<float>(n)));
  c.writeText(":.......................... ");
  c.writeText(person.name);
  c.endLine();
  c.writeLine();
  askName(c, person.name);
  c.writeLine();

  c.writeText("  A. Current Age of Person#");
  c.writeText(formatMask("#", static_cast<float>(n)));
  c.writeText(" :................... ");
  c.writeLine(formatFree(person.currentAge));
  person.currentAge = aboveZeroOrKeep(c.askNumber("     Input New Age or Press Return for Same:....  "), person.currentAge);
  writeValue(c, "     Will Use as Current Age:................... ", person.currentAge);
  c.writeLine();

  c.writeLine("  *  You now have the Option of Choosing From 1 to 3 Colleges. A Person may");
  c.writeLine("     Attend up to Three Colleges one after the other, for Example a Community");
  c.writeLine("     College at $1,000/Yr for 2 Years, then a Regular College at $4,000/Yr for");
  c.writeLine("     2 more Years, then a Graduate School at $10,000/Yr for 2 more Years.");
  c.writeLine();
  askCollegeCount(c, person);
  writeValue(c, "     Will Use as Number of Colleges:............ ", person.collegeCount);
  c.writeLine();

  if (reeditAsked(c)) {
    module.input.step = InputStep::PersonAgain;
  } else {
    module.input.step = InputStep::CollegeFirst;
    module.input.college = 1;
  }
  return ModuleScreen::PersonInput;
}

void askStartAgeAfter(Console& c, int k, const CollegePlan& previous, CollegePlan& college) {
  writeValue(c, "                        Current Age Noted:.................. ", college.startAge);
  const float endAge = previous.startAge + previous.years;
  const std::string before = collegeNumber(k - 1);
  for (;;) {
    c.writeLine();
    writeValue(c, "     Age at which will end at College #" + before + " will be:........... ", endAge);
    const float answer = c.askNumber("     Input New Age or Press Return for Age end College #" + before + ":..  ");
    if (answer == 0)
      college.startAge = endAge;
    else if (answer > 0)
      college.startAge = answer;
    if (!(college.startAge < endAge)) break;
    c.askNumber("ERROR * Start Age Can Not Be Before Ending Last School - Press Return  ");
  }
  writeValue(c, "     Will Use as Start College #" + collegeNumber(k) + " Age:...................... ",
             college.startAge);
}

ModuleScreen showCollegeFirstScreen(AnalysisModule& module) {
  Console& c = module.console;
  PersonPlan& person = module.data.person(module.currentPerson);
  const int k = std::clamp(module.input.college, 1, kMaxColleges);
  CollegePlan& college = person.college(k);
  const std::string number = collegeNumber(k);

  c.clearScreen();
  writePersonHeader(c, module.currentPerson, person);
  writeCollegeHeader(c, k, college);
  askName(c, college.name);
  c.blankLines(2);
  c.writeText("  B. ");
  c.writeText(person.name);
  c.writeText(" will start college #" + number + " at:");
  c.endLine();

  if (k == 1) {
    writeValue(c, "                    Current Age Noted:.......... ", college.startAge);
    college.startAge = aboveZeroOrDefault(c.askNumber("     Input New Age or Press Return for Age 18:..  "), 18);
    writeValue(c, "     Will Use as Start College Age:............. ", college.startAge);
    c.blankLines(2);
    writeValue(c, "  C. Current Yearly Cost Noted:................. $ ", college.yearlyCost);
    college.yearlyCost =
        aboveZeroOrDefault(c.askNumber("     Input New Cost or Press Return=$ 4000/Yr:..    "), 4000);
    writeValue(c, "     Will Use as Yearly Cost Amount:............ $ ", college.yearlyCost);
    c.writeLine();
  } else {
    askStartAgeAfter(c, k, person.college(k - 1), college);
    c.writeLine();
    writeValue(c, "  C. Current Yearly Cost for College #" + number + " Noted:............ $ ", college.yearlyCost);
    college.yearlyCost = aboveZeroOrKeep(
        c.askNumber("     Input New Cost or Press Return for Same as Current:..    "), college.yearlyCost);
    writeValue(c, "     Will Use as Yearly Cost Amount:...................... $ ", college.yearlyCost);
  }
  c.writeLine();

  if (!reeditAsked(c)) module.input.step = InputStep::CollegeSecond;
  return ModuleScreen::PersonInput;
}

ModuleScreen showCollegeSecondScreen(AnalysisModule& module) {
  Console& c = module.console;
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
    writeValue(c, "  D. Number of Years to Attend College #1 Noted:........  ", college.years);
    college.years =
        aboveZeroOrDefault(c.askNumber("     Input New Number of Years or Press Return for 4:...   "), 4);
    writeValue(c, "     Will Use as Number of Years to Attend College #1:..  ", college.years);
  } else {
    writeValue(c, "  D. Number of Years to Attend College #" + number + " Noted:..........  ", college.years);
    college.years = aboveZeroOrKeep(
        c.askNumber("     Input New Number of Years or Press Return for Same:..   "), college.years);
    writeValue(c, "     Will Use as Number of Years to Attend College #" + number + ":....  ", college.years);
  }
  c.blankLines(2);

  writeRate(c, "  E. Yearly Education Cost Inflation Rate for College #" + number + ":. % ", college.inflationRate);
  college.inflationRate =
      aboveZeroOrDefault(c.askNumber("     Input New Inflation Rate or Press Return for 5%:..... %  "), 5);
  writeRate(c, "     Will Use as Yearly Inflation Rate for College #" + number + ":.... % ", college.inflationRate);
  c.blankLines(2);

  if (reeditAsked(c)) return ModuleScreen::PersonInput;
  if (k >= collegesInUse(person)) {
    module.input.step = InputStep::Contributions;
  } else {
    module.input.step = InputStep::CollegeFirst;
    module.input.college = k + 1;
  }
  return ModuleScreen::PersonInput;
}

ModuleScreen showContributionsScreen(AnalysisModule& module) {
  Console& c = module.console;
  PersonPlan& person = module.data.person(module.currentPerson);
  c.clearScreen();
  writePersonHeader(c, module.currentPerson, person);
  c.writeLine();

  writeValue(c, "  F. Amount to Contribute as LUMP SUM Now or In Future: $ ", person.lumpSumAmount);
  person.lumpSumAmount = aboveZeroOrKeep(c.askNumber(kAmountPrompt), person.lumpSumAmount);
  writeValue(c, "     Will Use as LUMP-SUM Contribution Amount:......... $ ", person.lumpSumAmount);
  c.writeLine();

  writeValue(c, "  G. Contribution as LUMP SUM will be Made in Year:....  ", person.lumpSumYear);
  person.lumpSumYear = askYear(c);
  writeValue(c, "     Will Use as LUMP-SUM Contribution Year:...........  ", person.lumpSumYear);
  c.writeLine();

  writeValue(c, "  H. Amount to Contribute Monthly Now or In Future:.... $ ", person.monthlyAmount);
  person.monthlyAmount = aboveZeroOrKeep(c.askNumber(kAmountPrompt), person.monthlyAmount);
  writeValue(c, "     Will Use as Monthly Contribution Amount:.......... $ ", person.monthlyAmount);
  c.writeLine();

  writeValue(c, "  I. Contribution as Monthly will Start in Year:.......  ", person.monthlyStartYear);
  person.monthlyStartYear = askYear(c);
  writeValue(c, "     Will Use as Start Monthly Contribution in Year:...  ", person.monthlyStartYear);
  c.writeLine();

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

ModuleScreen showFundScreen(AnalysisModule& module) {
  Console& c = module.console;
  PersonPlan& person = module.data.person(module.currentPerson);
  c.clearScreen();
  writePersonHeader(c, module.currentPerson, person);
  c.writeLine();

  writeValue(c, "  J. CURRENT Amount Earmarked for Education Fund:...... $ ", person.currentFund);
  person.currentFund = aboveZeroOrKeep(c.askNumber(kAmountPrompt), person.currentFund);
  writeValue(c, "     Will Use as Current Education Fund Amount:........ $ ", person.currentFund);
  c.writeLine();

  writeRate(c, "  K. CURRENT After-Tax Growth/Yield Rate on This Fund:. % ", person.growthRate);
  person.growthRate =
      aboveZeroOrDefault(c.askNumber("     Input New Rate or Press Return for 10%:........... %  "), 10);
  writeRate(c, "     Will Use as After-Tax Growth/Yield Rate:.......... % ", person.growthRate);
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
