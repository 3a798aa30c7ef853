// The Specific Items Edit: all of one person's input values on one screen,
// each under an item number. Unlike the input sequence it has no defaults and
// no checks: what is typed is stored. Each call draws the screen with its
// prompt and, for an item, draws it again down to that item's line and asks
// the item's question; the edited mark (module.input.itemsEdited) lasts until
// the editor is left.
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
  std::string_view title = "Specific Items Edit";
  std::string_view titleFor = " for ";
  std::string_view titleTail = " - Current Information in Program";
  std::string_view name = "1.  Persons Name:....... ";
  std::string_view age = "2.  Current Age:........ ";
  std::string_view collegeHeading = "                                   College #1      College #2      College #3";
  std::string_view collegeRule = "                                --------------- --------------- ---------------";
  std::string_view collegeNames = "3.  Name (or #) of College(s):. ";
  // Each college line: the first label, then the labels before colleges 2 and 3.
  std::string_view startAge[3] = {"    Start College Age:......... 31. ", "         32. ", "         33. "};
  std::string_view yearlyCost[3] = {"    Cost per Year:............. 41. ", "     42. ", "     43. "};
  std::string_view years[3] = {"    For Number of Years:....... 51. ", "         52. ", "         53. "};
  std::string_view inflationRate[3] = {"    Cost Inflation:............ 61. % ", "     62. % ", "     63. % "};
  std::string_view lumpSum = "7.  Lump-Sum to Add:......... ";
  std::string_view lumpSumYear = "8.  To Add in Year #:... ";
  std::string_view monthly = "9.  Monthly Deposit:......... ";
  std::string_view monthlyYear = "10. To Start in Year #:. ";
  std::string_view fund = "11. Current Fund Amount:..... ";
  std::string_view growthRate = "12. Growth/Yield Rate:....... % ";
  std::string_view prompt = "Choose Item# to EDIT of Just Press Return for DETAILED DATA SCREEN:.......  ";
  std::string_view dottedLine = "    .......................................................................";
  std::string_view returnForZero = "    (Press Return for 0)";
} kItemsWords;
static_assert(kItemsWords.dottedLine.size() == 4 + 71);

// One line of the three colleges' values: the first label, then each
// college's value by the mask, the later colleges after their own labels.
void writeCollegeLine(Console& c, const PersonPlan& person, const std::string_view (&labels)[3], std::string_view mask,
                      float CollegePlan::*field) {
  for (int k = 1; k <= kMaxColleges; ++k) {
    c.writeText(labels[k - 1]);
    c.writeText(formatMask(mask, person.college(k).*field));
  }
  c.endLine();
}

void writeValueLine(Console& c, std::string_view label, std::string_view mask, float value) {
  c.writeText(label);
  c.writeText(formatMask(mask, value));
  c.endLine();
}

// Draws the screen from the top. With an item number the drawing stops right
// after that item's line; returns false when it ran to the end.
bool drawScreen(AnalysisModule& module, int item) {
  Console& c = module.console;
  const auto& words = kItemsWords;
  const PersonPlan& person = module.data.person(module.currentPerson);

  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeText(words.title);
  c.writeText(words.titleFor);
  c.writeText(person.name);
  c.writeText(words.titleTail);
  c.endLine();
  c.rule('-', 79);

  c.writeText(words.name);
  c.writeText(person.name);
  c.endLine();
  if (item == 1) return true;
  writeValueLine(c, words.age, "###", person.currentAge);
  if (item == 2) return true;

  c.writeLine(words.collegeHeading);
  c.writeLine(words.collegeRule);
  c.writeText(words.collegeNames);
  c.writeText(person.college(1).name);
  c.tabTo(49);
  c.writeText(person.college(2).name);
  c.tabTo(65);
  c.writeText(person.college(3).name);
  c.endLine();
  c.writeLine(words.collegeRule);
  if (item == 3) return true;

  writeCollegeLine(c, person, words.startAge, "###", &CollegePlan::startAge);
  if (item >= 31 && item <= 33) return true;
  writeCollegeLine(c, person, words.yearlyCost, "$######", &CollegePlan::yearlyCost);
  if (item >= 41 && item <= 43) return true;
  writeCollegeLine(c, person, words.years, "###", &CollegePlan::years);
  if (item >= 51 && item <= 53) return true;
  writeCollegeLine(c, person, words.inflationRate, "##.##", &CollegePlan::inflationRate);
  if (item >= 61 && item <= 63) return true;
  if (item != 12) c.writeLine();

  writeValueLine(c, words.lumpSum, "$######.##", person.lumpSumAmount);
  if (item == 7) return true;
  writeValueLine(c, words.lumpSumYear, "###", person.lumpSumYear);
  if (item == 8) return true;
  writeValueLine(c, words.monthly, "$######.##", person.monthlyAmount);
  if (item == 9) return true;
  writeValueLine(c, words.monthlyYear, "###", person.monthlyStartYear);
  if (item == 10) return true;
  writeValueLine(c, words.fund, "$######.##", person.currentFund);
  if (item == 11) return true;
  writeValueLine(c, words.growthRate, "   ##.##", person.growthRate);
  return item == 12;
}

void emptyCollege(CollegePlan& college) {
  college.name.clear();
  college.startAge = 0;
  college.yearlyCost = 0;
  college.years = 0;
  college.inflationRate = 0;
}

// "New Number of College(s) (1-3)" offers 1 to 3 and a person has no more:
// an answer above 3 is taken as 3, below 1 (Return included) as 1, and a
// fraction as the nearest whole number, before the colleges above it are emptied.
float collegeCountFromAnswer(float answer) {
  if (std::isnan(answer)) return 1;
  return std::clamp(std::nearbyint(answer), 1.0f, 3.0f);
}

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view options[3] = {
      "    Option:   1. Change Number of College(s)",
      "              Press Return to Change Name of College(s)",
      "    ----------------------------------------",
  };
  std::string_view optionPrompt = "    Which Option?...... ";
  std::string_view countPrompt = "    New Number of College(s) (1-3):... ";
  std::string_view whichPrompt = "    Which College? (1-3):.... ";
  std::string_view namePrompts[3] = {
      "    New Name for College #1:... ",
      "    New Name for College #2:................... ",
      "    New Name for College #3:................................... ",
  };
} kCollegesWords;

void editColleges(AnalysisModule& module) {
  Console& c = module.console;
  PersonPlan& person = module.data.person(module.currentPerson);
  for (std::string_view line : kCollegesWords.options) c.writeLine(line);
  const float option = c.askNumber(kCollegesWords.optionPrompt);
  if (option != 0) {
    const float count = collegeCountFromAnswer(c.askNumber(kCollegesWords.countPrompt));
    if (count < 3) emptyCollege(person.college(3));
    if (count < 2) emptyCollege(person.college(2));
    person.collegeCount = count;
    // The figures follow the new count at once, without the message; a plan
    // that cannot be computed keeps its figures until the editor is left.
    computePerson(person, module.table);
    return;
  }
  const float which = c.askNumber(kCollegesWords.whichPrompt);
  for (int k = 1; k <= kMaxColleges; ++k)
    if (which == static_cast<float>(k)) person.college(k).name = c.askText(kCollegesWords.namePrompts[k - 1]);
}

// A numbered item's question and the value it sets.
struct ItemQuestion {
  int item;
  std::string_view prompt;
  float& (*value)(PersonPlan&);
};

// The words are verbatim, misspellings included.
constexpr ItemQuestion kItemQuestions[] = {
    {2, "2.  New Current Age is:..  ", [](PersonPlan& p) -> float& { return p.currentAge; }},
    {31, "    New Start Age is:.......... 31.  ", [](PersonPlan& p) -> float& { return p.college(1).startAge; }},
    {32, "    New Start Age is:.......................... 32.  ",
     [](PersonPlan& p) -> float& { return p.college(2).startAge; }},
    {33, "    New Start Age is:.......................................... 33.  ",
     [](PersonPlan& p) -> float& { return p.college(3).startAge; }},
    {41, "    New Yearly Cost is:........ 41. $  ", [](PersonPlan& p) -> float& { return p.college(1).yearlyCost; }},
    {42, "    New Yearly Cost is:........................ 42. $  ",
     [](PersonPlan& p) -> float& { return p.college(2).yearlyCost; }},
    {43, "    New Yearly Cost is:........................................ 43. $  ",
     [](PersonPlan& p) -> float& { return p.college(3).yearlyCost; }},
    {51, "    New # of Years are:........ 51.   ", [](PersonPlan& p) -> float& { return p.college(1).years; }},
    {52, "    New # of Years are:........................ 52.   ",
     [](PersonPlan& p) -> float& { return p.college(2).years; }},
    {53, "    New # of Years are:........................................ 53.   ",
     [](PersonPlan& p) -> float& { return p.college(3).years; }},
    {61, "    New Inflation Rate is:..... 61. %  ", [](PersonPlan& p) -> float& { return p.college(1).inflationRate; }},
    {62, "    New Inflation Rate is:..................... 62. %  ",
     [](PersonPlan& p) -> float& { return p.college(2).inflationRate; }},
    {63, "    New Inflation Rate is:..................................... 63. %  ",
     [](PersonPlan& p) -> float& { return p.college(3).inflationRate; }},
    {7, "7.  New Lump-Sum:............ $ ", [](PersonPlan& p) -> float& { return p.lumpSumAmount; }},
    {8, "8.  New #Year to Add:...   ", [](PersonPlan& p) -> float& { return p.lumpSumYear; }},
    {9, "9.  New Monthly Deposit:......$ ", [](PersonPlan& p) -> float& { return p.monthlyAmount; }},
    {10, "10. New Start Year #:...   ", [](PersonPlan& p) -> float& { return p.monthlyStartYear; }},
    {11, "11. New Fund Amount is:...... $ ", [](PersonPlan& p) -> float& { return p.currentFund; }},
    {12, "12. New Growth/Yield Rate:... % ", [](PersonPlan& p) -> float& { return p.growthRate; }},
};
// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view ruler = "                           x..max length.x";
  std::string_view prompt = "       1. New Name is:.... ";
} kNameQuestion;

const ItemQuestion* questionFor(int item) {
  for (const ItemQuestion& q : kItemQuestions)
    if (q.item == item) return &q;
  return nullptr;
}

// The item numbers of the screen: the name, the colleges and the numbered values.
bool isItem(int item) { return item == 1 || item == 3 || questionFor(item) != nullptr; }

// The item's question, under the dotted line; the answer is stored as typed.
void editItem(AnalysisModule& module, int item) {
  Console& c = module.console;
  PersonPlan& person = module.data.person(module.currentPerson);
  c.writeLine(kItemsWords.dottedLine);
  if (item != 1 && item != 3) c.writeLine(kItemsWords.returnForZero);
  if (item == 1) {
    c.writeLine(kNameQuestion.ruler);
    person.name = c.askText(kNameQuestion.prompt);
  } else if (item == 3) {
    editColleges(module);
  } else if (const ItemQuestion* q = questionFor(item)) {
    q->value(person) = c.askNumber(q->prompt);
  }
}

}  // namespace

ModuleScreen showItemsEdit(AnalysisModule& module) {
  Console& c = module.console;
  module.currentPerson = std::clamp(module.currentPerson, 1, kMaxPersons);
  drawScreen(module, 0);
  c.rule('-', 79);
  const float answer = c.askNumber(kItemsWords.prompt);

  if (answer == 0) {
    if (module.input.itemsEdited) {
      if (module.regular)
        computeForScreens(module, module.currentPerson, true);
      else
        loadDemonstrationData(module.data, module.control.spareCode);
    }
    module.input.itemsEdited = false;
    return ModuleScreen::DetailedData;
  }

  module.input.itemsEdited = true;
  // A negative or fractional number names no item: the whole screen and the prompt again.
  if (answer < 0 || answer != std::floor(answer)) return ModuleScreen::ItemsEdit;
  const int item = answer <= 100 ? static_cast<int>(answer) : 0;
  if (!isItem(item)) {
    drawScreen(module, item);
    c.writeLine(kItemsWords.dottedLine);
    c.writeLine(kItemsWords.returnForZero);
    return ModuleScreen::ItemsEdit;
  }
  drawScreen(module, item);
  editItem(module, item);
  return ModuleScreen::ItemsEdit;
}

}  // namespace morva
