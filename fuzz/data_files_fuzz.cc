// Damaged data files into every screen and printout, then a save and a load.
//
// The input is a scene byte and the three files: bytes 1-2 and 3-4 (low
// byte first) are the lengths of "EDD1.DAT" and "EDW(N).DAT", 0xFFFF for a
// file that is not there; "EDX(N).DAT" is the rest. Bit 0 of the scene byte
// is the laser printer set-up, bit 1 printing with a stop between pages.
//
// The data is loaded as the module's entry loads it, then shown on the
// GENERAL MENU, each person's DETAILED DATA SCREEN, yearly detail screens
// and Specific Items Edit, and printed as the main illustration with each
// person's page, each person's detailed illustration and the main
// illustration with the recap. Checked: no crash or sanitizer report; no
// control byte on the screen or paper; printed lines of at most 80
// characters; the full sheets the printouts promise (exactly, while every
// figure fits its mask). Then the data is saved and loaded again: what is
// loaded is what was saved (numbers bit for bit, names as stored, cut to 14
// bytes at a character's end), and a second save writes the same bytes.
// MORVA_FUZZ_SHOW=1 writes the screens of each input to standard error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/format.h"
#include "console/printer.h"
#include "console/stop.h"
#include "console/terminal.h"
#include "console/utf8.h"
#include "educ/analysis_module.h"
#include "educ/illustrations.h"
#include "fuzz/fuzz_support.h"
#include "plan/compute.h"
#include "plan/data_files.h"
#include "plan/planning.h"
#include "support/doubles.h"

namespace {

using namespace morva;
using fuzz::check;

constexpr size_t kHeader = 5;
constexpr unsigned kAbsent = 0xFFFF;

std::string fileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const char* name, const uint8_t* bytes, size_t size) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  check(static_cast<bool>(out), std::string("cannot write ") + name);
}

// Takes the next file of the input: `length` bytes, or none when absent.
void takeFile(const char* name, unsigned length, const uint8_t*& at, size_t& left) {
  if (length == kAbsent) return;
  const size_t size = std::min<size_t>(length, left);
  writeFile(name, at, size);
  at += size;
  left -= size;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A text as the 14-byte field keeps it: cut at a character's end, blank padded.
std::string asStored(const std::string& text) {
  std::string field(utf8Prefix(text, 14));
  field.resize(14, ' ');
  return field;
}

void checkSame(float saved, float loaded, const std::string& what) {
  check(sameBits(saved, loaded), what + " changed by a save and a load");
}

void checkLoadedAsSaved(const PlanningData& saved, const PlanningData& loaded) {
  checkSame(saved.personCount, loaded.personCount, "personCount");
  checkSame(saved.economicAssumptions.growthRateForAll, loaded.economicAssumptions.growthRateForAll,
            "growthRateForAll");
  checkSame(saved.economicAssumptions.inflationRateForAll, loaded.economicAssumptions.inflationRateForAll,
            "inflationRateForAll");
  for (int n = 1; n <= saved.personsInUse(); ++n) {
    const PersonPlan& s = saved.person(n);
    const PersonPlan& l = loaded.person(n);
    const std::string who = "person " + std::to_string(n) + " ";
    check(l.name == asStored(s.name), who + "name changed by a save and a load: [" + fuzz::visible(s.name) +
                                          "] became [" + fuzz::visible(l.name) + "]");
    checkSame(s.currentAge, l.currentAge, who + "currentAge");
    checkSame(s.collegeCount, l.collegeCount, who + "collegeCount");
    checkSame(s.lumpSumAmount, l.lumpSumAmount, who + "lumpSumAmount");
    checkSame(s.lumpSumYear, l.lumpSumYear, who + "lumpSumYear");
    checkSame(s.monthlyAmount, l.monthlyAmount, who + "monthlyAmount");
    checkSame(s.monthlyStartYear, l.monthlyStartYear, who + "monthlyStartYear");
    checkSame(s.currentFund, l.currentFund, who + "currentFund");
    checkSame(s.growthRate, l.growthRate, who + "growthRate");
    checkSame(s.adjustedTotalCost, l.adjustedTotalCost, who + "adjustedTotalCost");
    checkSame(s.totalYears, l.totalYears, who + "totalYears");
    checkSame(s.lumpSumNeeded, l.lumpSumNeeded, who + "lumpSumNeeded");
    checkSame(s.monthlyDepositNeeded, l.monthlyDepositNeeded, who + "monthlyDepositNeeded");
    for (int c = 1; c <= kMaxColleges; ++c) {
      const CollegePlan& sc = s.college(c);
      const CollegePlan& lc = l.college(c);
      const std::string college = who + "college " + std::to_string(c) + " ";
      check(lc.name == asStored(sc.name), college + "name changed by a save and a load");
      checkSame(sc.startAge, lc.startAge, college + "startAge");
      checkSame(sc.yearlyCost, lc.yearlyCost, college + "yearlyCost");
      checkSame(sc.years, lc.years, college + "years");
      checkSame(sc.inflationRate, lc.inflationRate, college + "inflationRate");
      checkSame(sc.adjustedCost, lc.adjustedCost, college + "adjustedCost");
    }
  }
}

// The screens, each shown with Return for every answer it asks; a fresh
// terminal for each so that no answer is left over for the next.
class Screens {
 public:
  explicit Screens(const PlanningData& data, bool laser) : data_(data), laser_(laser) {}

  void show(ModuleScreen screen, int person) {
    ScriptTerminal terminal(std::vector<std::string>(8, ""));
    Console console(terminal);
    AnalysisModule module(console, [] { return std::make_unique<StringPrintSink>(ignored()); });
    module.regular = true;
    module.control.mode = 4;
    module.control.printerSetup = laser_ ? 1 : 0;
    module.data = data_;
    module.selectedPerson = person;
    module.currentPerson = person;
    try {
      morva::show(module, screen);
    } catch (const EndOfInput&) {
      fuzz::fail("a screen asked more than 8 answers of Return");
    }
    if (std::getenv("MORVA_FUZZ_SHOW"))
      std::fwrite(terminal.transcript().data(), 1, terminal.transcript().size(), stderr);
    fuzz::checkScreen(terminal.transcript());
    data_ = module.data;  // the yearly screens store the person's figures
  }

  const PlanningData& data() const { return data_; }

 private:
  static std::string& ignored() {
    static std::string printed;
    printed.clear();
    return printed;
  }
  PlanningData data_;
  bool laser_;
};

// True when the value fills exactly its mask, with no "%" of a value too wide.
bool fits(const char* mask, float value) {
  const std::string text = formatMask(mask, value);
  return text.size() == std::strlen(mask) &&
         std::count(text.begin(), text.end(), '%') == std::count(mask, mask + std::strlen(mask), '%');
}

bool personFits(const PersonPlan& p) {
  bool ok = fits("##", p.currentAge) && fits(" ##", p.collegeCount) && fits("   ##", p.totalYears) &&
            fits("   $###,###", p.adjustedTotalCost) && fits("   $###,###", p.currentFund) &&
            fits("   $###,###", p.lumpSumNeeded) && fits("    $###.##", p.monthlyDepositNeeded) &&
            fits("##.##%", p.growthRate) && fits("##", p.lumpSumYear) && fits("$###,###", p.lumpSumAmount) &&
            fits("##", p.monthlyStartYear) && fits(" $####.##", p.monthlyAmount) &&
            fits("     $####.##", p.monthlyDepositNeeded) && formatFree(p.currentAge).size() <= 9;
  for (const CollegePlan& c : p.colleges)
    ok = ok && fits("##", c.startAge) && fits("  $###,###", c.yearlyCost) && fits("/#", c.years) &&
         fits(" ##.##%", c.inflationRate) && fits("  $###,###", c.adjustedCost);
  return ok;
}

// True when every figure a printout shows fits its mask, before and after
// the computation of the detailed pages: then no printed line is pushed onto
// two by the line-room rule, and every page has exactly its count of lines.
// (Figures far beyond the masks do push lines, and a sheet grows with them.)
bool printsWithinMasks(const PlanningData& data) {
  float totalCost = 0, totalFund = 0, totalLumpSum = 0, totalDeposit = 0;
  for (int n = 1; n <= data.personsInUse(); ++n) {
    PersonPlan person = data.person(n);
    if (!personFits(person)) return false;
    totalCost += person.adjustedTotalCost;
    totalFund += person.currentFund;
    totalLumpSum += person.lumpSumNeeded;
    totalDeposit += person.monthlyDepositNeeded;
    YearTable table;
    if (computePerson(person, table) != ComputeResult::Computed) continue;
    if (!personFits(person) || !fits("$#,###,###", table.fundBalance) || !fits("$#,###,###", person.currentFund))
      return false;
    for (int t = 0; t < table.rowsInUse(); ++t) {
      const YearRow& r = table.rows[static_cast<size_t>(t)];
      for (float v : {r.additions, r.earnings, r.balance, r.disbursement, r.endBalance})
        if (!fits("$#,###,###", v)) return false;
    }
  }
  return fits("  $###,###", totalCost) && fits("   $###,###", totalFund) && fits("   $###,###", totalLumpSum) &&
         fits("    $###.##", totalDeposit);
}

void printAll(PlanningData& data, bool laser, bool pauses) {
  // With figures beyond their masks the sheets may only grow.
  const bool exact = printsWithinMasks(data);
  auto checkLines = [exact](size_t lines, size_t expected, const std::string& what) {
    check(exact ? lines == expected : lines >= expected, what + ": " + std::to_string(lines) + " lines, " +
                                                             (exact ? "" : "at least ") + std::to_string(expected) +
                                                             " expected");
  };
  const int persons = data.personsInUse();
  YearTable table;
  int pausesMade = 0;
  IllustrationSetUp setUp;
  setUp.laser = laser;
  if (pauses) setUp.nextSheet = [&pausesMade] { ++pausesMade; };

  // A page of kSheetLines, or kSheetLines - 4 after the first page of a laser printout.
  const size_t page = laser ? kSheetLines - kLaserLeadLines : kSheetLines;
  const size_t lead = laser ? kLaserLeadLines : 0;
  {
    std::string printed;
    Printer printer(std::make_unique<StringPrintSink>(printed));
    printMainAndSubIllustrations(printer, data, table, setUp);
    printer.finish();
    const size_t lines = fuzz::checkPrintout(printed);
    checkLines(lines, lead + page * static_cast<size_t>(1 + persons),
               "main and sub-illustrations of " + std::to_string(persons) + " persons");
    if (pauses) check(pausesMade == persons, "main and sub-illustrations: a pause before each person's page");
  }
  for (int n = 1; n <= persons; ++n) {
    std::string printed;
    Printer printer(std::make_unique<StringPrintSink>(printed));
    printDetailedIllustration(printer, data, n, table, laser);
    printer.finish();
    const size_t lines = fuzz::checkPrintout(printed);
    checkLines(lines, kSheetLines, "detailed illustration of person " + std::to_string(n));
  }
  {
    std::string printed;
    Printer printer(std::make_unique<StringPrintSink>(printed));
    printMainIllustrationWithRecap(printer, data, setUp);
    printer.finish();
    fuzz::checkPrintout(printed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  static fuzz::ScratchDir dir;
  if (size < kHeader) return 0;
  fuzz::ScratchDir::Inside inside(dir);

  const bool laser = input[0] & 1;
  const bool pauses = input[0] & 2;
  const unsigned summaryLength = input[1] | (input[2] << 8);
  const unsigned namesLength = input[3] | (input[4] << 8);
  const uint8_t* at = input + kHeader;
  size_t left = size - kHeader;
  takeFile(kSummaryFileName, summaryLength, at, left);
  takeFile(kNamesFileName, namesLength, at, left);
  writeFile(kValuesFileName, at, left);

  try {
    PlanningData loaded;
    loadAllData(loaded);

    Screens screens(loaded, laser);
    screens.show(ModuleScreen::GeneralMenu, 0);
    for (int n = 1; n <= loaded.personsInUse(); ++n) {
      screens.show(ModuleScreen::DetailedData, n);
      screens.show(ModuleScreen::YearlyDetail, n);
      screens.show(ModuleScreen::ItemsEdit, n);
    }
    PlanningData shown = screens.data();
    printAll(shown, laser, pauses);

    // What the screens and printouts computed is saved, as option 5 would.
    saveAllData(shown);
    const std::string summary = fileBytes(kSummaryFileName);
    const std::string names = fileBytes(kNamesFileName);
    const std::string values = fileBytes(kValuesFileName);
    PlanningData reloaded;
    loadAllData(reloaded);
    checkLoadedAsSaved(shown, reloaded);
    saveAllData(reloaded);
    check(fileBytes(kSummaryFileName) == summary, "a second save changed EDD1.DAT");
    check(fileBytes(kNamesFileName) == names, "a second save changed EDW(N).DAT");
    check(fileBytes(kValuesFileName) == values, "a second save changed EDX(N).DAT");
  } catch (const FatalStop& stop) {
    // The files are readable and writable: no stop may come from their content.
    fuzz::fail("stop message: " + stop.stopLine() + " (" + stop.cause() + ")");
  }
  return 0;
}
