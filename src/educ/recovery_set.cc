#include "educ/recovery_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "console/stop.h"
#include "console/utf8.h"
#include "files/synced_file.h"
#include "plan/data_files.h"

namespace morva {
namespace {

// A figure as it is stored: its bits, so that a NaN read from a file equals
// itself.
bool sameFigure(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// A name as its field keeps it: cut to 14 bytes at a character's end,
// trailing blanks dropped.
std::string_view storedName(const std::string& name) {
  std::string_view kept = utf8Prefix(name, 14);
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  return kept;
}

bool samePerson(const PersonPlan& a, const PersonPlan& b) {
  if (storedName(a.name) != storedName(b.name)) return false;
  for (int c = 0; c < kMaxColleges; ++c) {
    const CollegePlan& x = a.colleges[c];
    const CollegePlan& y = b.colleges[c];
    if (storedName(x.name) != storedName(y.name) || !sameFigure(x.startAge, y.startAge) ||
        !sameFigure(x.yearlyCost, y.yearlyCost) || !sameFigure(x.years, y.years) ||
        !sameFigure(x.inflationRate, y.inflationRate))
      return false;
  }
  return sameFigure(a.currentAge, b.currentAge) && sameFigure(a.collegeCount, b.collegeCount) &&
         sameFigure(a.lumpSumAmount, b.lumpSumAmount) && sameFigure(a.lumpSumYear, b.lumpSumYear) &&
         sameFigure(a.monthlyAmount, b.monthlyAmount) && sameFigure(a.monthlyStartYear, b.monthlyStartYear) &&
         sameFigure(a.currentFund, b.currentFund) && sameFigure(a.growthRate, b.growthRate);
}

// Makes the working directory the one it was when the object was made, as
// the object goes.
class WorkingDirectoryKept {
 public:
  WorkingDirectoryKept() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) fileStop(".", errno);
  }
  ~WorkingDirectoryKept() {
    if (::fchdir(fd_) != 0) {
      // Nothing to do: the program is ending, and the set is kept or not.
    }
    ::close(fd_);
  }
  WorkingDirectoryKept(const WorkingDirectoryKept&) = delete;
  WorkingDirectoryKept& operator=(const WorkingDirectoryKept&) = delete;

 private:
  int fd_;
};

// Makes a new directory of mode 0700 for the set; its name.
std::string makeDirectory() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  const std::string base = recoveryDirectoryName(local);
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (::mkdir(name.c_str(), 0700) == 0) {
      // The umask may have taken more than group and others.
      if (::chmod(name.c_str(), 0700) != 0) fileStop(name, errno);
      if (const int e = syncDirectory(".")) fileStop(".", e);
      return name;
    }
    if (errno != EEXIST || n >= 100) fileStop(name, errno);
  }
}

std::string currentDirectory() {
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) fileStop(".", errno);
  return buffer;
}

}  // namespace

std::string recoveryDirectoryName(const struct tm& t) {
  char name[64];
  std::snprintf(name, sizeof name, "recovered-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return name;
}

bool sameEntries(const PlanningData& a, const PlanningData& b) {
  if (!sameFigure(a.personCount, b.personCount) ||
      !sameFigure(a.economicAssumptions.inflationRateForAll, b.economicAssumptions.inflationRateForAll) ||
      !sameFigure(a.economicAssumptions.growthRateForAll, b.economicAssumptions.growthRateForAll))
    return false;
  for (int n = 1; n <= a.personsInUse(); ++n)
    if (!samePerson(a.person(n), b.person(n))) return false;
  return true;
}

std::string keepRecoverySet(const PlanningData& data, const ControlRecord& control) {
  const std::string dataDirectory = currentDirectory();
  WorkingDirectoryKept back;
  const std::string name = makeDirectory();
  if (::chdir(name.c_str()) != 0) fileStop(name, errno);
  // TOLVER starts afresh there in Regular mode, the printer set-up kept.
  ControlRecord record = control;
  record.setMode(ProgramMode::Regular);
  record.stopPresentation();
  record.setActivity(ActivityCode::None);
  record.setResume(ResumeCode::Nothing);
  writeControlRecord(record);
  // Last, so that the set is whole once the commit is.
  saveAllData(data);
  return (dataDirectory == "/" ? "" : dataDirectory) + "/" + name;
}

}  // namespace morva
