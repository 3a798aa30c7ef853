// A second user of the machine, made for a test and removed after it, so
// that a test can hand a directory or a link to someone who is neither the
// test nor root. Only root can make one: otherwise available() is false and
// reason() says why, for the test's skip.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace morva::testing {

class OtherUser {
 public:
  OtherUser();
  ~OtherUser();
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;

  bool available() const { return uid_ != 0; }
  const std::string& reason() const { return reason_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }
  // The arguments for /usr/bin/setpriv that run `program` as this user.
  std::vector<std::string> runAs(const std::string& program) const;

 private:
  std::string name_;
  std::string reason_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace morva::testing
