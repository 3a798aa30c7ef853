#include "other_user.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace morva::testing {

namespace {

// Runs the command line through /bin/sh; true when it exits with 0.
bool succeeds(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

OtherUser::OtherUser() {
  if (::geteuid() != 0) {
    reason_ = "only root can make a second user for this test";
    return;
  }
  if (::access("/usr/sbin/useradd", X_OK) != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    reason_ = "useradd or setpriv is not installed";
    return;
  }
  name_ = "morva-t" + std::to_string(::getpid());
  // Tests that run at once each make their own user; useradd refuses while
  // another holds the user database's lock, so it is tried again.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (succeeds("/usr/sbin/useradd --no-create-home --user-group --shell /usr/sbin/nologin " + name_ + " 2>/dev/null"))
      break;
    ::usleep(100000);
  }
  const passwd* entry = ::getpwnam(name_.c_str());
  if (!entry) {
    reason_ = "useradd could not make the user " + name_;
    return;
  }
  uid_ = entry->pw_uid;
  gid_ = entry->pw_gid;
}

OtherUser::~OtherUser() {
  if (!available()) return;
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (succeeds("/usr/sbin/userdel " + name_ + " 2>/dev/null")) return;
    ::usleep(100000);
  }
}

std::vector<std::string> OtherUser::runAs(const std::string& program) const {
  return {"--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_), "--clear-groups", program};
}

}  // namespace morva::testing
