// Damaged figures, as a damaged data file gives them (far beyond any plan,
// at the edge of an int, not a number, infinite), in every field of a plan:
// every screen of the module draws them and every printout prints them
// without fault. Under the sanitizers (the test command's second build) a
// conversion of such a figure to an integer out of range fails the test.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "console/stop.h"
#include "console/utf8.h"
#include "educ/analysis_module.h"
#include "educ/illustrations.h"
#include "plan/planning.h"
#include "plan/random_plans_for_tests.h"
#include "support/doubles.h"
#include "support/files.h"

namespace morva {
namespace {

struct Variant {
  std::string what;
  PlanningData data;
};

// The sample with one figure of Mary's damaged at a time (so that the rest
// of her plan still computes where it can), every figure of John's damaged,
// and the count and the rates for all damaged.
std::vector<Variant> variants() {
  PlanningData sample;
  float spareCode = 0;
  loadDemonstrationData(sample, spareCode);
  sample.person(1).lumpSumAmount = 5000;
  sample.person(1).lumpSumYear = 3;
  sample.person(1).monthlyAmount = 50;
  sample.person(1).monthlyStartYear = 2;
  std::vector<Variant> out;
  for (float v : kDamaged) {
    const std::string value = std::to_string(v);
    const size_t figures = figuresOf(sample.person(1)).size();
    for (size_t f = 0; f < figures; ++f) {
      Variant variant{"figure " + std::to_string(f) + " of Mary = " + value, sample};
      *figuresOf(variant.data.person(1))[f] = v;
      out.push_back(variant);
    }
    Variant all{"every figure of John = " + value, sample};
    for (float* f : figuresOf(all.data.person(2))) *f = v;
    out.push_back(all);
    Variant common{"the count and the rates for all = " + value, sample};
    common.data.personCount = v;
    common.data.economicAssumptions.inflationRateForAll = v;
    common.data.economicAssumptions.growthRateForAll = v;
    out.push_back(common);
  }
  return out;
}

// What a screen may show: valid UTF-8, no control byte but the line end and
// the form feed of a clear.
void expectScreenClean(const std::string& shown, const std::string& what) {
  EXPECT_EQ(utf8Shown(shown), shown) << what;
  for (char c : shown) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\n' && u != '\f') || u == 0x7F) {
      ADD_FAILURE() << what << ": control byte " << int(u);
      return;
    }
  }
}

// What paper may get: printable ASCII lines ending in CR LF.
void expectPrintoutClean(const std::string& printed, const std::string& what) {
  for (size_t i = 0; i < printed.size(); ++i) {
    const auto u = static_cast<unsigned char>(printed[i]);
    const bool lineEnd = printed.compare(i, 2, "\r\n") == 0;
    if (lineEnd) {
      ++i;
      continue;
    }
    if (u < 0x20 || u > 0x7E) {
      ADD_FAILURE() << what << ": byte " << int(u) << " on paper at " << i;
      return;
    }
  }
  EXPECT_TRUE(printed.empty() || printed.substr(printed.size() - 2) == "\r\n") << what;
}

// The screens to start from: each shows the plan's figures, or a person's.
const ModuleScreen kScreens[] = {
    ModuleScreen::GeneralMenu,   ModuleScreen::SpecificAnalysisMenu, ModuleScreen::DetailedAnalysisMenu,
    ModuleScreen::DetailedData,  ModuleScreen::YearlyDetail,         ModuleScreen::ItemsEdit,
    ModuleScreen::PersonInput,   ModuleScreen::InitialSetUpMenu,     ModuleScreen::SetUpItem,
    ModuleScreen::UtilitiesMenu, ModuleScreen::UtilitiesEdit,        ModuleScreen::DeleteConfirm,
    ModuleScreen::PrintMenus,    ModuleScreen::TenPersonNote,        ModuleScreen::EntryError,
};

TEST(DamagedFigures, EveryScreenShowsThemAndEveryPrintoutPrintsThem) {
  ScratchDirectory dir;  // the screens that save or load work here
  for (const Variant& variant : variants()) {
    for (bool laser : {false, true}) {
      for (int person : {1, 2}) {
        for (ModuleScreen screen : kScreens) {
          // The printer set-up changes the printouts alone.
          if (laser && screen != ModuleScreen::PrintMenus) continue;
          const std::string what = variant.what + ", screen " + std::to_string(static_cast<int>(screen)) + ", person " +
                                   std::to_string(person);
          ScriptTerminal terminal(std::vector<std::string>(40, ""));
          Console console(terminal);
          std::string printed;
          AnalysisModule module(console, [&] { return std::make_unique<StringPrintSink>(printed); });
          module.regular = false;  // nothing saved over the scratch directory's files
          module.control.printerSetup = laser ? 1 : 0;
          module.data = variant.data;
          module.selectedPerson = module.currentPerson = person;
          module.setUp.item = 2;
          module.setUp.utilitiesItem = 1;
          // The screen and where Return leads from it (a print menu to its
          // printout), a few screens on.
          try {
            ModuleScreen next = screen;
            for (int step = 0; step < 6 && next != ModuleScreen::Leave; ++step) next = show(module, next);
          } catch (const EndOfInput&) {
            // More answers asked than the Returns given: what was drawn counts.
          }
          expectScreenClean(terminal.transcript(), what);
          expectPrintoutClean(printed, what + " (printed)");
        }
      }
      PlanningData data = variant.data;
      YearTable table;
      IllustrationSetUp setUp;
      setUp.laser = laser;
      std::string printed;
      {
        Printer printer(std::make_unique<StringPrintSink>(printed));
        printMainAndSubIllustrations(printer, data, table, setUp);
        for (int n = 1; n <= data.personsInUse(); ++n) printDetailedIllustration(printer, data, n, table, laser);
        printMainIllustrationWithRecap(printer, data, setUp);
        printer.finish();
      }
      expectPrintoutClean(printed, variant.what + ": the illustrations");
    }
  }
}

}  // namespace
}  // namespace morva
