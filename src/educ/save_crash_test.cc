// The save of module option 5 cut off at every step it takes on the disk,
// and failing at every step: a set of ten persons, a new inflation rate of 7
// for all of them, then option 5. Whatever happens, the next load finds the
// three data files exactly as they were or exactly as saved. Likewise the
// deletion of all data: the next load finds the set as it was or no data.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/program_run.h"
#include "console/stop.h"
#include "console/terminal.h"
#include "control/control_record.h"
#include "educ/analysis_module.h"
#include "files/file_faults_for_tests.h"
#include "plan/compute.h"
#include "plan/data_files.h"
#include "support/doubles.h"
#include "support/files.h"
#include "support/script.h"

namespace morva {
namespace {

// Ten computed persons of one, two and three colleges, in Regular mode, and
// an old twelfth record in each person file beyond them.
void putOldSet() {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  const PersonPlan mary = data.person(1), john = data.person(2);
  data.personCount = 10;
  for (int n = 1; n <= 10; ++n) {
    PersonPlan& p = data.person(n);
    p = n % 2 ? mary : john;
    p.name = "Child " + std::to_string(n);
    p.currentAge = static_cast<float>(n % 2 ? 2 + n / 2 : 8 + n / 2);
    YearTable table;
    ASSERT_EQ(computePerson(p, table), ComputeResult::Computed) << n;
  }
  saveAllData(data);
  {
    std::ofstream(kNamesFileName, std::ios::binary | std::ios::app) << std::string(74, 'w');
    std::ofstream(kValuesFileName, std::ios::binary | std::ios::app) << std::string(136 + 7, 'x');
  }
  writeControlRecord({.mode = 4});
}

// The module from its entry: General Utilities/Edit Menu, inflation for
// all, 7 %, CORRECT (every person recomputed), home, option 5.
void inflationSevenAndSave() {
  ScriptTerminal terminal;
  const char* const home = "Choose Option Desired or Just Press Return for SET-UP MENU:";
  const char* const utilities = "Type Item# Desired & Press Return or Just Press Return for GENERAL MENU:";
  const Ask script[] = {{home, "2"},
                        {utilities, "1"},
                        {"Just Press Return to Input for Each Person Differently:", "1"},
                        {"Input New Rate or Press Return for 5%:", "7"},
                        {"CORRECT=Press Return, REEDIT=Type 1 and Press Return:", ""},
                        {utilities, ""},
                        {home, "5"}};
  for (const Ask& a : script) terminal.addAnswer(a.answer, a.prompt);
  Console console(terminal);
  std::string printed;
  AnalysisModule module(console, [&] { return std::make_unique<StringPrintSink>(printed); });
  try {
    runAnalysisModule(module);
  } catch (const EndOfInput&) {
    // A prompt other than the script's ends the input: say which.
    if (!terminal.promptFaults().empty()) throw std::logic_error(terminal.promptFaults().front());
    throw;
  }
  if (terminal.answersLeft() != 0) throw std::logic_error("answers left over");
}

// The whole directory (the control file and the three data files) is one of the two sets.
bool isOneOf(const DirectoryFiles& now, const DirectoryFiles& a, const DirectoryFiles& b) {
  return now == a || now == b;
}

// The stop of a failed save keeps the entries it was to save as a recovery
// set beside the data files: the new set, 7 % for all. The set is taken away
// here, so that the directory holds the data files alone again.
void expectEntriesKeptAside() {
  const std::vector<std::string> notes = takeEndingNotes();
  ASSERT_EQ(notes.size(), 1u);
  std::string kept;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().rfind("recovered-", 0) == 0) kept = entry.path().filename().string();
  ASSERT_NE(kept, "");
  EXPECT_NE(notes[0].find("/" + kept + "; start TOLVER --data-dir "), std::string::npos) << notes[0];
  PlanningData recovered;
  {
    const auto dataDirectory = std::filesystem::current_path();
    std::filesystem::current_path(kept);
    loadAllData(recovered);
    std::filesystem::current_path(dataDirectory);
  }
  EXPECT_EQ(recovered.personCount, 10);
  EXPECT_EQ(recovered.economicAssumptions.inflationRateForAll, 7);
  std::filesystem::remove_all(kept);
}

class SaveCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScratchDirectory dir;
    putOldSet();
    oldSet_ = directoryNow();
    steps_ = faults::stepsOf(inflationSevenAndSave);
    newSet_ = directoryNow();
    ASSERT_NE(oldSet_, newSet_);
    ASSERT_EQ(newSet_.size(), 5u);  // OPNS.CTR, the lock file and the three data files
    // The new set holds 7 % for all, and the old records beyond the count.
    PlanningData saved;
    loadAllData(saved);
    ASSERT_EQ(saved.personCount, 10);
    ASSERT_EQ(saved.economicAssumptions.inflationRateForAll, 7);
    ASSERT_EQ(saved.person(10).college(1).inflationRate, 7);
    ASSERT_EQ(newSet_.at(kValuesFileName).substr(10 * 136), oldSet_.at(kValuesFileName).substr(10 * 136));
    ASSERT_EQ(newSet_.at(kNamesFileName).size(), 11u * 74);
  }

  DirectoryFiles oldSet_, newSet_;
  std::vector<faults::Step> steps_;
};

TEST_F(SaveCrashTest, CutAtEveryStepTheNextLoadFindsTheOldSetOrTheNew) {
  const int steps = static_cast<int>(steps_.size());
  ASSERT_GT(steps, 0);
  bool sawOld = false, sawNew = false;
  for (int cut = 1; cut <= steps; ++cut) {
    // The load after the cut may itself be cut off at any of its steps.
    for (int loadCut = 1;; ++loadCut) {
      SCOPED_TRACE("cut before step " + std::to_string(cut) + " (" + steps_[cut - 1].name + "), load cut " +
                   std::to_string(loadCut));
      ScratchDirectory dir;
      putOldSet();
      ASSERT_EQ(faults::runCutAt(cut, inflationSevenAndSave), faults::CutResult::Cut);
      const faults::CutResult load = faults::runCutAt(loadCut, [] {
        PlanningData data;
        loadAllData(data);
      });
      ASSERT_NE(load, faults::CutResult::Failed);
      PlanningData loaded;
      loadAllData(loaded);
      const DirectoryFiles now = directoryNow();
      ASSERT_TRUE(isOneOf(now, oldSet_, newSet_)) << ::testing::PrintToString(now);
      EXPECT_EQ(loaded.personCount, 10);
      EXPECT_EQ(loaded.economicAssumptions.inflationRateForAll, now == newSet_ ? 7 : 0);
      if (loadCut == 1) {
        if (sawNew) {
          EXPECT_EQ(now, newSet_) << "old again after new";
        }
        sawOld = sawOld || now == oldSet_;
        sawNew = sawNew || now == newSet_;
      }
      if (load == faults::CutResult::Finished) break;
    }
  }
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

// A failure at any step is the stop message with that file's error; the old
// set stays when it comes before the files are replaced, and after that the
// next load completes the new one.
TEST_F(SaveCrashTest, AFailureAtEveryStepStopsAndLeavesTheOldSetOrTheNew) {
  size_t firstRename = 0;
  while (firstRename < steps_.size() && steps_[firstRename].kind != FileStep::Rename) ++firstRename;
  ASSERT_LT(firstRename, steps_.size());
  const int errors[] = {ENOSPC, EIO, EROFS, EDQUOT};
  for (size_t i = 0; i < steps_.size(); ++i) {
    const int error = errors[i % 4];
    SCOPED_TRACE("step " + std::to_string(i + 1) + " on " + steps_[i].name);
    ScratchDirectory dir;
    putOldSet();
    std::string stopText = "(no stop)";
    {
      faults::FailingStep failing(static_cast<int>(i + 1), error);
      try {
        inflationSevenAndSave();
      } catch (const FatalStop& stop) {
        stopText = stop.errorText();
        EXPECT_EQ(stop.moduleName(), "EDUC");
      }
    }
    EXPECT_EQ(stopText, fileErrorText(error));
    expectEntriesKeptAside();
    if (i < firstRename) {
      EXPECT_EQ(directoryNow(), oldSet_);
    }
    PlanningData loaded;
    loadAllData(loaded);
    EXPECT_EQ(directoryNow(), i < firstRename ? oldSet_ : newSet_);
  }
}

// The module from its entry: General Utilities/Edit Menu, item 3 (delete
// all data), YES; the input ends at the Initial Set-Up Menu that follows.
void deleteAllData() {
  ScriptTerminal terminal;
  const Ask script[] = {
      {"Choose Option Desired or Just Press Return for SET-UP MENU:", "2"},
      {"Type Item# Desired & Press Return or Just Press Return for GENERAL MENU:", "3"},
      {"If YES, Type 1 & Press Return -  If NO, Just Press Return:", "1"},
  };
  for (const Ask& a : script) terminal.addAnswer(a.answer, a.prompt);
  Console console(terminal);
  std::string printed;
  AnalysisModule module(console, [&] { return std::make_unique<StringPrintSink>(printed); });
  try {
    runAnalysisModule(module);
  } catch (const EndOfInput&) {
    if (!terminal.promptFaults().empty()) throw std::logic_error(terminal.promptFaults().front());
    if (terminal.answersLeft() != 0) throw std::logic_error("answers left over");
    if (terminal.screens().back().find("Initial Set-Up Menu") == std::string::npos)
      throw std::logic_error("not at the Initial Set-Up Menu");
    return;
  }
  throw std::logic_error("the module ended before the deletion");
}

// The deletion cut off at every step (the save it makes first, then the
// commit that empties "EDD1.DAT" and removes the person files), and the load
// after it cut off at every step of its own: the set is the old one or no
// data at all, never persons back beside a deleted file.
TEST(DeletionCrashTest, CutAtEveryStepTheNextLoadFindsTheOldSetOrNoData) {
  DirectoryFiles oldSet, deleted;
  std::vector<faults::Step> steps;
  {
    ScratchDirectory dir;
    putOldSet();
    oldSet = directoryNow();
    steps = faults::stepsOf(deleteAllData);
    deleted = directoryNow();
  }
  DirectoryFiles expected = oldSet;
  expected.erase(kNamesFileName);
  expected.erase(kValuesFileName);
  expected[kSummaryFileName] = "";
  ASSERT_EQ(deleted, expected);
  ASSERT_GT(steps.size(), 0u);
  bool sawOld = false, sawDeleted = false;
  for (int cut = 1; cut <= static_cast<int>(steps.size()); ++cut) {
    for (int loadCut = 1;; ++loadCut) {
      SCOPED_TRACE("cut before step " + std::to_string(cut) + " (" + steps[cut - 1].name + "), load cut " +
                   std::to_string(loadCut));
      ScratchDirectory dir;
      putOldSet();
      ASSERT_EQ(faults::runCutAt(cut, deleteAllData), faults::CutResult::Cut);
      const faults::CutResult load = faults::runCutAt(loadCut, [] {
        PlanningData data;
        loadAllData(data);
      });
      ASSERT_NE(load, faults::CutResult::Failed);
      PlanningData loaded;
      loadAllData(loaded);
      const DirectoryFiles now = directoryNow();
      ASSERT_TRUE(isOneOf(now, oldSet, deleted)) << ::testing::PrintToString(now);
      EXPECT_EQ(loaded.personCount, now == oldSet ? 10 : 0);
      if (loadCut == 1) {
        if (sawDeleted) {
          EXPECT_EQ(now, deleted) << "old again after deleted";
        }
        sawOld = sawOld || now == oldSet;
        sawDeleted = sawDeleted || now == deleted;
      }
      if (load == faults::CutResult::Finished) break;
    }
  }
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawDeleted);
}

}  // namespace
}  // namespace morva
