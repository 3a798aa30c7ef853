#include "educ/recovery_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

#include "console/stop.h"
#include "console/terminal.h"
#include "console/utf8.h"
#include "files/descriptor.h"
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
  explicit WorkingDirectoryKept(int dirFd) : fd_(dirFd) {}
  ~WorkingDirectoryKept() {
    if (::fchdir(fd_) != 0) {
      // Nothing to do: the program is ending, and the set is kept or not.
    }
  }
  WorkingDirectoryKept(const WorkingDirectoryKept&) = delete;
  WorkingDirectoryKept& operator=(const WorkingDirectoryKept&) = delete;

 private:
  int fd_;
};

// A set under construction is ".recovered.<pid>.<n>.tmp".
constexpr std::string_view kUnfinishedPrefix = ".recovered.";
constexpr std::string_view kUnfinishedSuffix = ".tmp";

// Removes the directory `name` of `dirFd` and the files in it (a set holds
// no directory); what cannot be removed stays.
void removeSetDirectory(int dirFd, const std::string& name) {
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* listing = ::fdopendir(fd)) {
      while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..") ::unlinkat(fd, entry->d_name, 0);
      }
      ::closedir(listing);
    } else {
      ::close(fd);
    }
  }
  ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

// Removes the sets under construction that a keeping killed outright (a
// SIGKILL, a power loss) left in the data directory:
// directories of this user whose process is gone. Nothing here fails the
// keeping.
void removeLeftOverSets(int dataFd) {
  DIR* listing = ::fdopendir(::dup(dataFd));
  if (listing == nullptr) return;
  std::vector<std::string> gone;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kUnfinishedPrefix) || !name.ends_with(kUnfinishedSuffix)) continue;
    const std::string_view rest = name.substr(kUnfinishedPrefix.size());
    long long pid = 0;
    size_t digits = 0;
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
      pid = pid * 10 + (rest[digits++] - '0');
    if (digits == 0 || digits >= rest.size() || rest[digits] != '.' || pid <= 0 || pid > INT_MAX) continue;
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(dataFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) gone.emplace_back(name);
  }
  ::closedir(listing);
  for (const std::string& name : gone) removeSetDirectory(dataFd, name);
}

// The set is built in a hidden directory of the data directory, then renamed
// into place whole, so that no "recovered-*" directory ever holds part of a
// set. Everything goes through descriptors: the new directory is made with
// mkdirat, opened without following a link and entered with fchdir, so that
// whoever may write the data directory (its owner, when root keeps the set)
// cannot swap it for a link and lead the set elsewhere.
class SetUnderConstruction {
 public:
  explicit SetUnderConstruction(int dataFd) : dataFd_(dataFd) {
    for (int n = 1;; ++n) {
      name_ = std::string(kUnfinishedPrefix) + std::to_string(::getpid()) + "." + std::to_string(n) +
              std::string(kUnfinishedSuffix);
      if (const int e = faultAt(FileStep::Create, name_)) fileStop(name_, e);
      // The signals that end the program at once (Ctrl-C, the alarm) wait
      // while the directory is made and named for their handlers, which
      // remove it, so that none comes between the two.
      sigset_t ending, previous;
      sigemptyset(&ending);
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaddset(&ending, sig);
      ::sigprocmask(SIG_BLOCK, &ending, &previous);
      const bool madeNow = ::mkdirat(dataFd_, name_.c_str(), 0700) == 0;
      const int e = errno;
      if (madeNow) setDirectoryForSignals(dataFd_, name_);
      ::sigprocmask(SIG_SETMASK, &previous, nullptr);
      if (madeNow) break;
      if (e != EEXIST || n >= 100) fileStop(name_, e);
    }
    made_ = true;
    fd_ = ::openat(dataFd_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) fileStop(name_, errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fileStop(name_, errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) notRegularFileStop(name_);
    // The umask may have taken more than group and others.
    if (::fchmod(fd_, 0700) != 0) fileStop(name_, errno);
  }

  // Removes what was made unless it was renamed into place.
  ~SetUnderConstruction() {
    if (fd_ >= 0) ::close(fd_);
    if (made_) removeUnfinished();
    setDirectoryForSignals(-1, "");
  }
  SetUnderConstruction(const SetUnderConstruction&) = delete;
  SetUnderConstruction& operator=(const SetUnderConstruction&) = delete;

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

  // Gives the directory and each of its entries the owner and group given,
  // as far as the system lets the user (root always). The directory last:
  // until then its new owner can put nothing in it to be given to her.
  void giveTo(uid_t owner, gid_t group) const {
    DIR* listing = ::fdopendir(::dup(fd_));
    if (listing == nullptr) fileStop(name_, errno);
    while (const dirent* entry = ::readdir(listing)) {
      const std::string_view entryName = entry->d_name;
      if (entryName == "." || entryName == "..") continue;
      if (::fchownat(fd_, entry->d_name, owner, group, AT_SYMLINK_NOFOLLOW) != 0 && errno != EPERM) {
        const int e = errno;
        ::closedir(listing);
        fileStop(name_ + "/" + std::string(entryName), e);
      }
    }
    ::closedir(listing);
    if (::fchown(fd_, owner, group) != 0 && errno != EPERM) fileStop(name_, errno);
  }

  // Renames the set into place under the first free name of `base`,
  // "-2", "-3", ... added; never over anything. Its name.
  std::string placeAs(const std::string& base) {
    for (int n = 1;; ++n) {
      const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
      if (const int e = faultAt(FileStep::Rename, name)) fileStop(name, e);
      if (::renameat2(dataFd_, name_.c_str(), dataFd_, name.c_str(), RENAME_NOREPLACE) == 0) {
        made_ = false;
        setDirectoryForSignals(-1, "");
        // In place now: a failed sync of the directory does not undo it.
        if (faultAt(FileStep::SyncDirectory, ".") == 0) ::fsync(dataFd_);
        return name;
      }
      if (errno != EEXIST || n >= 100) fileStop(name, errno);
    }
  }

 private:
  void removeUnfinished() {
    // One that cannot be removed stays, and the caller says so.
    removeSetDirectory(dataFd_, name_);
    ::fsync(dataFd_);
  }

  int dataFd_;
  std::string name_;
  int fd_ = -1;
  bool made_ = false;
};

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
  const Descriptor dataFd(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dataFd.get() < 0) fileStop(".", errno);
  struct stat dataDir {};
  if (::fstat(dataFd.get(), &dataDir) != 0) fileStop(".", errno);
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  removeLeftOverSets(dataFd.get());
  std::string placed;
  std::string unfinished;
  try {
    SetUnderConstruction set(dataFd.get());
    try {
      {
        WorkingDirectoryKept back(dataFd.get());
        if (::fchdir(set.fd()) != 0) fileStop(set.name(), errno);
        // TOLVER starts afresh there in Regular mode, the printer set-up kept.
        ControlRecord record = control;
        record.setMode(ProgramMode::Regular);
        record.stopPresentation();
        record.setActivity(ActivityCode::None);
        record.setResume(ResumeCode::Nothing);
        writeControlRecord(record);
        saveAllData(data);
      }
      // The data directory's owner may read her entries, when root keeps them.
      if (dataDir.st_uid != ::geteuid() || dataDir.st_gid != ::getegid()) set.giveTo(dataDir.st_uid, dataDir.st_gid);
      placed = set.placeAs(recoveryDirectoryName(local));
    } catch (...) {
      unfinished = set.name();
      throw;
    }
  } catch (const FatalStop& failure) {
    // The set begun is gone with `set`, unless it could not be removed.
    struct stat st {};
    const bool left = !unfinished.empty() && ::fstatat(dataFd.get(), unfinished.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const std::string cause = failure.cause().empty() ? failure.errorText() : failure.cause();
    fatalStop(failure.errorText(), cause + (unfinished.empty() ? ""
                                            : left ? "; the unfinished set " + unfinished + " could not be removed"
                                                   : "; the unfinished set is removed"));
  }
  return (dataDirectory == "/" ? "" : dataDirectory) + "/" + placed;
}

}  // namespace morva
