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

constexpr std::string_view kDottedLine =
    "    .......................................................................";
static_assert(kDottedLine.size() == 4 + 71);

bool isItem(int item) {
  switch (item) {
    case 1: case 2: case 3:
    case 31: case 32: case 33:
    case 41: case 42: case 43:
    case 51: case 52: case 53:
    case 61: case 62: case 63:
    case 7: case 8: case 9: case 10: case 11: case 12:
      return true;
    default:
      return false;
  }
}

// One line of the three colleges' values: the first label, then each
// college's value by the mask, the later colleges after their own labels.
void writeCollegeLine(Console& c, const PersonPlan& person, std::string_view first, std::string_view second,
                      std::string_view third, std::string_view mask, float CollegePlan::*field) {
  c.writeText(first);
  c.writeText(formatMask(mask, person.college(1).*field));
  c.writeText(second);
  c.writeText(formatMask(mask, person.college(2).*field));
  c.writeText(third);
  c.writeText(formatMask(mask, person.college(3).*field));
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
  const PersonPlan& person = module.data.person(module.currentPerson);
  const std::string collegeRule = "                                --------------- --------------- ---------------";

  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeText("Specific Items Edit");
  c.writeText(" for ");
  c.writeText(person.name);
  c.writeText(" - Current Information in Program");
  c.endLine();
  c.rule('-', 79);

  c.writeText("1.  Persons Name:....... ");
  c.writeText(person.name);
  c.endLine();
  if (item == 1) return true;
  writeValueLine(c, "2.  Current Age:........ ", "###", person.currentAge);
  if (item == 2) return true;

  c.writeLine("                                   College #1      College #2      College #3");
  c.writeLine(collegeRule);
  c.writeText("3.  Name (or #) of College(s):. ");
  c.writeText(person.college(1).name);
  c.tabTo(49);
  c.writeText(person.college(2).name);
  c.tabTo(65);
  c.writeText(person.college(3).name);
  c.endLine();
  c.writeLine(collegeRule);
  if (item == 3) return true;

  writeCollegeLine(c, person, "    Start College Age:......... 31. ", "         32. ", "         33. ", "###",
                   &CollegePlan::startAge);
  if (item >= 31 && item <= 33) return true;
  writeCollegeLine(c, person, "    Cost per Year:............. 41. ", "     42. ", "     43. ", "$######",
                   &CollegePlan::yearlyCost);
  if (item >= 41 && item <= 43) return true;
  writeCollegeLine(c, person, "    For Number of Years:....... 51. ", "         52. ", "         53. ", "###",
                   &CollegePlan::years);
  if (item >= 51 && item <= 53) return true;
  writeCollegeLine(c, person, "    Cost Inflation:............ 61. % ", "     62. % ", "     63. % ", "##.##",
                   &CollegePlan::inflationRate);
  if (item >= 61 && item <= 63) return true;
  if (item != 12) c.writeLine();

  writeValueLine(c, "7.  Lump-Sum to Add:......... ", "$######.##", person.lumpSumAmount);
  if (item == 7) return true;
  writeValueLine(c, "8.  To Add in Year #:... ", "###", person.lumpSumYear);
  if (item == 8) return true;
  writeValueLine(c, "9.  Monthly Deposit:......... ", "$######.##", person.monthlyAmount);
  if (item == 9) return true;
  writeValueLine(c, "10. To Start in Year #:. ", "###", person.monthlyStartYear);
  if (item == 10) return true;
  writeValueLine(c, "11. Current Fund Amount:..... ", "$######.##", person.currentFund);
  if (item == 11) return true;
  writeValueLine(c, "12. Growth/Yield Rate:....... % ", "   ##.##", person.growthRate);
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

void editColleges(AnalysisModule& module) {
  Console& c = module.console;
  PersonPlan& person = module.data.person(module.currentPerson);
  c.writeLine("    Option:   1. Change Number of College(s)");
  c.writeLine("              Press Return to Change Name of College(s)");
  c.writeLine("    ----------------------------------------");
  const float option = c.askNumber("    Which Option?...... ");
  if (option != 0) {
    const float count = collegeCountFromAnswer(c.askNumber("    New Number of College(s) (1-3):... "));
    if (count < 3) emptyCollege(person.college(3));
    if (count < 2) emptyCollege(person.college(2));
    person.collegeCount = count;
    // The figures follow the new count at once, without the message; a plan
    // that cannot be computed keeps its figures until the editor is left.
    computePerson(person, module.table);
    return;
  }
  const float which = c.askNumber("    Which College? (1-3):.... ");
  if (which == 1)
    person.college(1).name = c.askText("    New Name for College #1:... ");
  else if (which == 2)
    person.college(2).name = c.askText("    New Name for College #2:................... ");
  else if (which == 3)
    person.college(3).name = c.askText("    New Name for College #3:................................... ");
}

// The item's question, under the dotted line; the answer is stored as typed.
void editItem(AnalysisModule& module, int item) {
  Console& c = module.console;
  PersonPlan& person = module.data.person(module.currentPerson);
  c.writeLine(kDottedLine);
  if (item != 1 && item != 3) c.writeLine("    (Press Return for 0)");
  switch (item) {
    case 1:
      c.writeLine("                           x..max length.x");
      person.name = c.askText("       1. New Name is:.... ");
      return;
    case 2: person.currentAge = c.askNumber("2.  New Current Age is:..  "); return;
    case 3: editColleges(module); return;
    case 31: person.college(1).startAge = c.askNumber("    New Start Age is:.......... 31.  "); return;
    case 32:
      person.college(2).startAge = c.askNumber("    New Start Age is:.......................... 32.  ");
      return;
    case 33:
      person.college(3).startAge =
          c.askNumber("    New Start Age is:.......................................... 33.  ");
      return;
    case 41: person.college(1).yearlyCost = c.askNumber("    New Yearly Cost is:........ 41. $  "); return;
    case 42:
      person.college(2).yearlyCost = c.askNumber("    New Yearly Cost is:........................ 42. $  ");
      return;
    case 43:
      person.college(3).yearlyCost =
          c.askNumber("    New Yearly Cost is:........................................ 43. $  ");
      return;
    case 51: person.college(1).years = c.askNumber("    New # of Years are:........ 51.   "); return;
    case 52:
      person.college(2).years = c.askNumber("    New # of Years are:........................ 52.   ");
      return;
    case 53:
      person.college(3).years =
          c.askNumber("    New # of Years are:........................................ 53.   ");
      return;
    case 61: person.college(1).inflationRate = c.askNumber("    New Inflation Rate is:..... 61. %  "); return;
    case 62:
      person.college(2).inflationRate = c.askNumber("    New Inflation Rate is:..................... 62. %  ");
      return;
    case 63:
      person.college(3).inflationRate =
          c.askNumber("    New Inflation Rate is:..................................... 63. %  ");
      return;
    case 7: person.lumpSumAmount = c.askNumber("7.  New Lump-Sum:............ $ "); return;
    case 8: person.lumpSumYear = c.askNumber("8.  New #Year to Add:...   "); return;
    case 9: person.monthlyAmount = c.askNumber("9.  New Monthly Deposit:......$ "); return;
    case 10: person.monthlyStartYear = c.askNumber("10. New Start Year #:...   "); return;
    case 11: person.currentFund = c.askNumber("11. New Fund Amount is:...... $ "); return;
    case 12: person.growthRate = c.askNumber("12. New Growth/Yield Rate:... % "); return;
    default: return;
  }
}

}  // namespace

ModuleScreen showItemsEdit(AnalysisModule& module) {
  Console& c = module.console;
  module.currentPerson = std::clamp(module.currentPerson, 1, kMaxPersons);
  drawScreen(module, 0);
  c.rule('-', 79);
  const float answer = c.askNumber("Choose Item# to EDIT of Just Press Return for DETAILED DATA SCREEN:.......  ");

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
    c.writeLine(kDottedLine);
    c.writeLine("    (Press Return for 0)");
    return ModuleScreen::ItemsEdit;
  }
  drawScreen(module, item);
  editItem(module, item);
  return ModuleScreen::ItemsEdit;
}

}  // namespace morva
