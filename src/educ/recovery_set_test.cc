// The recovery set: what counts as an unsaved entry, the set as it is kept
// beside the data, the keeping cut off or failing at every step it takes on
// the disk (as the save's crash test cuts the save), and the module keeping
// it on a stop and on nothing else.
#include "educ/recovery_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "console/program_run.h"
#include "console/stop.h"
#include "educ/analysis_module.h"
#include "files/file_faults_for_tests.h"
#include "plan/compute.h"
#include "plan/data_files.h"
#include "support/doubles.h"
#include "support/files.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

PlanningData sample() {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  return data;
}

// A change an entry would make is a difference; what the computation makes,
// what the save does not keep, and a NaN read back as it was are not.
TEST(RecoverySet, SameEntriesAreWhatASaveWouldKeepOfTheTyping) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(PlanningData&)> change;
    bool same;
  } cases[] = {
      {"nothing", [](PlanningData&) {}, true},
      {"the person count", [](PlanningData& d) { d.personCount = 3; }, false},
      {"the inflation rate for all", [](PlanningData& d) { d.economicAssumptions.inflationRateForAll = 7; }, false},
      {"the growth rate for all", [](PlanningData& d) { d.economicAssumptions.growthRateForAll = 9; }, false},
      {"a name", [](PlanningData& d) { d.person(2).name = "Joan"; }, false},
      {"a college's name", [](PlanningData& d) { d.person(1).college(3).name = "Other U"; }, false},
      {"an age", [](PlanningData& d) { d.person(1).currentAge += 1; }, false},
      {"a college's yearly cost", [](PlanningData& d) { d.person(2).college(1).yearlyCost += 1; }, false},
      {"a college's start, years, inflation",
       [](PlanningData& d) {
         d.person(1).college(2).startAge += 1;
         d.person(1).college(2).years += 1;
         d.person(1).college(2).inflationRate += 1;
       },
       false},
      {"the lump sum planned", [](PlanningData& d) { d.person(1).lumpSumAmount = 500; }, false},
      {"the monthly start", [](PlanningData& d) { d.person(2).monthlyStartYear = 3; }, false},
      {"the fund and its growth",
       [](PlanningData& d) {
         d.person(2).currentFund = 1;
         d.person(2).growthRate = 1;
       },
       false},
      {"a figure that was NaN becomes 0", [](PlanningData& d) { d.person(1).currentFund = 0; }, false},
      {"the computed figures",
       [](PlanningData& d) {
         d.person(1).lumpSumNeeded = 1;
         d.person(1).adjustedTotalCost = 2;
         d.person(1).college(1).adjustedCost = 3;
       },
       true},
      {"a name's trailing blanks", [](PlanningData& d) { d.person(1).name += "    "; }, true},
      {"a name past its 14 bytes", [](PlanningData& d) { d.person(1).college(1).name += std::string(20, 'x'); }, true},
      {"a person beyond the count", [](PlanningData& d) { d.person(5).name = "Nobody"; }, true},
  };
  PlanningData before = sample();
  before.person(1).currentFund = nan;
  before.person(1).college(1).name = "Long College N";  // 14 bytes
  for (const Case& c : cases) {
    PlanningData after = before;
    c.change(after);
    EXPECT_EQ(sameEntries(before, after), c.same) << c.what;
    EXPECT_EQ(sameEntries(after, before), c.same) << c.what;
  }
}

TEST(RecoverySet, TheDirectoryIsNamedByTheLocalTime) {
  struct tm t {};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 3;
  t.tm_sec = 7;
  EXPECT_EQ(recoveryDirectoryName(t), "recovered-20260105-090307");
}

// The data set of the working directory before the keeping: two persons.
PlanningData putOldSet() {
  PlanningData data = sample();
  saveAllData(data);
  writeControlRecord({.mode = 4});
  return data;
}

// Ten persons typed since: what the keeping keeps.
PlanningData typedEntries() {
  PlanningData data = sample();
  const PersonPlan mary = data.person(1);
  data.personCount = 10;
  for (int n = 1; n <= 10; ++n) {
    data.person(n) = mary;
    data.person(n).name = "Renée " + std::to_string(n);
  }
  return data;
}

PlanningData loadedIn(const std::string& dir) {
  const fs::path dataDirectory = fs::current_path();
  fs::current_path(dir);
  PlanningData data;
  loadAllData(data);
  fs::current_path(dataDirectory);
  return data;
}

// A set under construction, hidden until it is whole.
bool unfinishedSet(const std::string& name) { return name.rfind(".recovered.", 0) == 0; }

// The files of the working directory with their bytes, the recovery sets
// and those under construction left out.
DirectoryFiles dataDirectoryNow() {
  DirectoryFiles files;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("recovered-", 0) != 0 && !unfinishedSet(name)) files[name] = fileBytes(name);
  }
  return files;
}

std::vector<std::string> unfinishedSets() {
  std::vector<std::string> sets;
  for (const auto& entry : fs::directory_iterator("."))
    if (unfinishedSet(entry.path().filename().string())) sets.push_back(entry.path().filename());
  return sets;
}

std::vector<std::string> recoverySets() {
  std::vector<std::string> sets;
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename().string().rfind("recovered-", 0) == 0) sets.push_back(entry.path().filename());
  std::sort(sets.begin(), sets.end());
  return sets;
}

// The set is a new directory of mode 0700 whatever the umask, beside the
// data, which stays byte for byte; its files load as the entries kept, and
// its control record starts TOLVER afresh in Regular mode.
TEST(RecoverySet, IsKeptInANewPrivateDirectoryBesideTheData) {
  for (const mode_t umaskBits : {mode_t(022), mode_t(077), mode_t(0277)}) {
    SCOPED_TRACE(umaskBits);
    ScratchDirectory dir;
    putOldSet();
    const DirectoryFiles before = dataDirectoryNow();
    const mode_t previous = ::umask(umaskBits);
    const PlanningData kept = typedEntries();
    const ControlRecord control = {
        .activityCode = 5, .spareCode = 1, .presentationStep = 11, .mode = 4, .printerSetup = 1};
    const std::string first = keepRecoverySet(kept, control);
    const std::string second = keepRecoverySet(kept, control);
    ::umask(previous);
    EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
    EXPECT_EQ(dataDirectoryNow(), before);
    const std::vector<std::string> sets = recoverySets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(first, fs::canonical(sets[0]).string());
    EXPECT_EQ(second, fs::canonical(sets[1]).string());
    for (const std::string& set : {first, second}) {
      struct stat st {};
      ASSERT_EQ(::stat(set.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u);
      EXPECT_TRUE(sameEntries(loadedIn(set), kept));
      const fs::path dataDirectory = fs::current_path();
      fs::current_path(set);
      const ControlRecord record = readControlRecord();
      fs::current_path(dataDirectory);
      EXPECT_TRUE(record.isRegular());
      EXPECT_EQ(record.resumeCode, 0);
      EXPECT_EQ(record.presentationStep, 0);
      EXPECT_EQ(record.activityCode, 0);
      EXPECT_EQ(record.printerSetup, 1);
    }
  }
}

void keepTypedEntries() { keepRecoverySet(typedEntries(), {.mode = 4}); }

// The keeping cut off at every step it takes on the disk (a kill, a power
// loss): the data beside it is as it was, byte for byte, and there is either
// no set or a whole one: the set is built out of sight and named
// "recovered-*" only once it is whole. What a cut left out of sight is
// removed by the next keeping, whose set is whole.
TEST(RecoverySet, CutAtEveryStepTheDataStaysAndTheSetIsWholeOrAbsent) {
  std::vector<faults::Step> steps;
  {
    ScratchDirectory dir;
    putOldSet();
    steps = faults::stepsOf(keepTypedEntries);
  }
  ASSERT_GT(steps.size(), 4u);
  bool sawNone = false, sawWhole = false;
  for (size_t cut = 1; cut <= steps.size(); ++cut) {
    SCOPED_TRACE("cut before step " + std::to_string(cut) + " (" + steps[cut - 1].name + ")");
    ScratchDirectory dir;
    const PlanningData old = putOldSet();
    const DirectoryFiles before = dataDirectoryNow();
    ASSERT_EQ(faults::runCutAt(static_cast<int>(cut), keepTypedEntries), faults::CutResult::Cut);
    EXPECT_EQ(dataDirectoryNow(), before);
    PlanningData loaded;
    loadAllData(loaded);
    EXPECT_TRUE(sameEntries(loaded, old));
    const std::vector<std::string> sets = recoverySets();
    ASSERT_LE(sets.size(), 1u);
    if (sets.empty()) {
      sawNone = true;
      keepTypedEntries();
      EXPECT_EQ(unfinishedSets(), std::vector<std::string>{});
      ASSERT_EQ(recoverySets().size(), 1u);
      EXPECT_TRUE(sameEntries(loadedIn(recoverySets()[0]), typedEntries()));
      continue;
    }
    EXPECT_TRUE(sameEntries(loadedIn(sets[0]), typedEntries()));
    sawWhole = true;
  }
  EXPECT_TRUE(sawNone);
  EXPECT_TRUE(sawWhole);
}

// A failure at any step is the stop, with the file's error; the data beside
// it stays as it was.
TEST(RecoverySet, AFailureAtEveryStepIsAStopAndTheDataStays) {
  std::vector<faults::Step> steps;
  {
    ScratchDirectory dir;
    putOldSet();
    steps = faults::stepsOf(keepTypedEntries);
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1) + " on " + steps[i].name);
    ScratchDirectory dir;
    putOldSet();
    const DirectoryFiles before = dataDirectoryNow();
    std::string stopText = "(no stop)", cause;
    {
      faults::FailingStep failing(static_cast<int>(i + 1), ENOSPC);
      try {
        keepTypedEntries();
      } catch (const FatalStop& stop) {
        stopText = stop.errorText();
        cause = stop.cause();
      }
    }
    // A failed sync of the directory once the set is in place is no failure.
    if (steps[i].kind != FileStep::SyncDirectory || stopText != "(no stop)") {
      EXPECT_EQ(stopText, "Disk full");
      // Nothing of a set that failed is left, in sight or out of it.
      EXPECT_EQ(recoverySets(), std::vector<std::string>{});
      if (i > 0) {
        EXPECT_TRUE(cause.ends_with("; the unfinished set is removed")) << cause;
      }
    }
    EXPECT_EQ(unfinishedSets(), std::vector<std::string>{});
    EXPECT_EQ(dataDirectoryNow(), before);
    EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
  }
}

// The module in process on a scripted terminal, in a scratch directory in
// the given mode; its printer stops the program when it is opened.
struct ModuleRun {
  explicit ModuleRun(bool regular) {
    writeControlRecord({.mode = regular ? 4.0f : 0.0f});
    takeEndingNotes();
  }
  // Runs the module with the answers; the name of the way it ended.
  std::string run(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) terminal.addAnswer(a);
    Console console(terminal);
    AnalysisModule module(console, []() -> std::unique_ptr<PrintSink> { fatalStop("Device fault"); });
    try {
      runAnalysisModule(module);
    } catch (const FatalStop&) {
      return "stop";
    } catch (const EndOfInput&) {
      return "end of input";
    }
    return "left";
  }
  ScratchDirectory dir;
  ScriptTerminal terminal;
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// From an empty directory in Regular mode: one person set up and the input
// of all persons, with Ben's entries, to the GENERAL MENU.
const std::vector<std::string> kBen = std::vector<std::string>{"2", "1", "", "5", "Ben", "12", "", "", "Regular U"} +
                                      std::vector<std::string>(11, "") + std::vector<std::string>{"5000", "", ""};
// At the GENERAL MENU: the main illustration, whose printer stops the program.
const std::vector<std::string> kPrint = {"4", "", ""};

// The stop passes through the module unchanged, the entries first kept and
// the line that names them left for the ending; in Demonstration mode, at
// the end of input, with the data as loaded, or once the module is left,
// nothing is kept.
TEST(RecoverySet, TheModuleKeepsUnsavedEntriesOnAStopInRegularMode) {
  {
    ModuleRun m(true);
    EXPECT_EQ(m.run(kBen + kPrint), "stop");
    const std::vector<std::string> sets = recoverySets();
    ASSERT_EQ(sets.size(), 1u);
    const std::string set = fs::canonical(sets[0]).string();
    EXPECT_EQ(takeEndingNotes(), std::vector<std::string>{"TOLVERM: unsaved entries kept in " + set +
                                                          "; start TOLVER --data-dir " + set + " to see them"});
    EXPECT_EQ(loadedIn(set).person(1).name.substr(0, 4), "Ben ");
    EXPECT_EQ(m.terminal.answersLeft(), 0u);
  }
  struct Case {
    const char* what;
    bool regular;
    bool savedBefore;  // the sample saved in the directory first
    std::vector<std::string> answers;
    const char* ending;
  } cases[] = {
      {"Demonstration mode", false, false, std::vector<std::string>{"2", "1", "1", "7", "", ""} + kPrint, "stop"},
      {"the end of input after entries", true, false, {"2", "1", "", "5", "Ben", "12"}, "end of input"},
      {"the data as loaded", true, true, kPrint, "stop"},
      {"left without saving", true, false, kBen + std::vector<std::string>{"3"}, "left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleRun m(c.regular);
    if (c.savedBefore) saveAllData(sample());
    EXPECT_EQ(m.run(c.answers), c.ending);
    EXPECT_EQ(m.terminal.answersLeft(), 0u);
    EXPECT_EQ(recoverySets(), std::vector<std::string>{});
    EXPECT_EQ(takeEndingNotes(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace morva
