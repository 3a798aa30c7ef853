#include "files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/files.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) { return fileBytes(path.string()); }

size_t entries(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
  return n;
}

// A scratch working directory, as a path.
struct Scratch {
  ScratchDirectory directory;
  fs::path dir{directory.path()};
};

TEST(WholeFile, WritesAndReplacesLeavingNothingElse) {
  Scratch s;
  const std::string path = (s.dir / "report.html").string();
  EXPECT_EQ(writeWholeFile(path, "first"), "");
  EXPECT_EQ(contents(path), "first");
  EXPECT_EQ(writeWholeFile(path, "second, longer"), "");
  EXPECT_EQ(contents(path), "second, longer");
  EXPECT_EQ(writeWholeFile("relative.html", "here"), "");
  EXPECT_EQ(contents(s.dir / "relative.html"), "here");
  EXPECT_EQ(entries(s.dir), 2u);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST(WholeFile, FollowsALinkToItsFile) {
  Scratch s;
  const fs::path target = s.dir / "target.html";
  EXPECT_EQ(writeWholeFile(target.string(), "old"), "");
  fs::create_symlink(target, s.dir / "link.html");
  EXPECT_EQ(writeWholeFile((s.dir / "link.html").string(), "new"), "");
  EXPECT_TRUE(fs::is_symlink(s.dir / "link.html"));
  EXPECT_EQ(contents(target), "new");
}

TEST(WholeFile, FailuresNameThePathAndTheReason) {
  Scratch s;
  const std::string plain = (s.dir / "plain").string();
  EXPECT_EQ(writeWholeFile(plain, "x"), "");
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {(s.dir / "missing" / "r.html").string(), (s.dir / "missing" / "r.html").string() + ": No such file or directory"},
      {plain + "/r.html", plain + "/r.html: Not a directory"},
      {s.dir.string(), s.dir.string() + ": Is a directory"},
      {"/dev/full", "/dev/full: No space left on device"},
      {"", ": No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(writeWholeFile(c.path, "<html></html>"), c.message) << c.path;
  EXPECT_EQ(entries(s.dir), 1u);
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));  // a device is written in place, never replaced
}

}  // namespace
}  // namespace morva
