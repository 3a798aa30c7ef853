#include "educ/person_blocks.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "educ/analysis_module.h"
#include "educ/illustrations.h"
#include "support/doubles.h"

namespace morva {
namespace {

// The printout's lines: the Printer sends a CR only in a line end.
std::vector<std::string> paperLines(const std::string& out) {
  std::string text;
  for (char c : out)
    if (c != '\r') text += c;
  return splitLines(text);
}

// The dot rules of a data block stand on lines of their own: the monthly
// line has no line end of its own on the screen, and its rule must still
// start a new row, however wide the figures before it.
TEST(PersonBlocks, TheDotRuleAfterTheMonthlyAdditionsStartsItsOwnRowOnScreenAndPaper) {
  const float huge = 1e30f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float monthlyStartYear;
    float monthlyAmount;
  } cases[] = {{5, 294}, {0, 0}, {huge, 294}, {5, huge}, {huge, -huge}, {nan, nan}, {-99, 99999.99f}};
  for (const Case& k : cases) {
    PersonPlan person;
    person.name = "Ann";
    person.collegeCount = 1;
    person.monthlyStartYear = k.monthlyStartYear;
    person.monthlyAmount = k.monthlyAmount;

    ScriptTerminal terminal;
    Console console(terminal);
    AnalysisModule module(console, [] { return std::unique_ptr<PrintSink>(); });
    module.data.personCount = 1;
    module.data.person(1) = person;
    module.currentPerson = module.selectedPerson = 1;
    terminal.addAnswer("");
    showDetailedData(module);
    std::string out;
    Printer printer(std::make_unique<StringPrintSink>(out));
    printPersonDataBlock(printer, person, 1);
    printer.finish();

    struct Side {
      std::vector<std::string> lines;
      std::string rule;
    } sides[] = {{splitLines(terminal.transcript()), std::string(79, '.')}, {paperLines(out), std::string(77, '.')}};
    for (const Side& side : sides) {
      int rules = 0;
      for (const std::string& line : side.lines) {
        if (line.find("......................................") == std::string::npos) continue;
        if (line.find("Balance:") != std::string::npos || line.find("Totals:") != std::string::npos) continue;
        EXPECT_EQ(line, side.rule) << k.monthlyStartYear << " " << k.monthlyAmount;
        ++rules;
      }
      EXPECT_EQ(rules, 2) << k.monthlyStartYear << " " << k.monthlyAmount;
    }
  }
}

// A name in UTF-8 takes one column a character: the GENERAL MENU's person
// line lines up as with the name spelt in ASCII, on the screen (the name as
// typed) and on paper (one "?" for each character beyond ASCII).
TEST(PersonBlocks, ANameInUtf8LinesUpOnScreenAndPaper) {
  const auto line = [](const std::string& name, bool paper) {
    PersonPlan person;
    person.name = name;
    person.currentAge = 7;
    person.collegeCount = 1;
    person.totalYears = 4;
    if (paper) {
      std::string out;
      Printer printer(std::make_unique<StringPrintSink>(out));
      writePersonLine(printer, "    ", person, ComputeResult::Computed);
      printer.finish();
      return paperLines(out).front();
    }
    ScriptTerminal terminal;
    Console console(terminal);
    writePersonLine(console, "    ", person, ComputeResult::Computed);
    return splitLines(terminal.transcript()).front();
  };
  const std::string ascii = line("Zoe Bronte", false);
  ASSERT_EQ(ascii.substr(0, 22), "    Zoe Bronte       7");
  std::string screen = ascii, paper = ascii;
  screen.replace(4, 10, "Zoë Brontë");
  paper.replace(4, 10, "Zo? Bront?");
  EXPECT_EQ(line("Zoë Brontë", false), screen);
  EXPECT_EQ(line("Zoë Brontë", true), paper);
  EXPECT_EQ(line("Zo\xeb Bront\xeb", false), paper);  // bytes that are not UTF-8
}

}  // namespace
}  // namespace morva
