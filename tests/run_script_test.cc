// scripts/run.sh run on a stand-in tree: its programs and build tools are
// scripts that say where they ran, so that only the script itself is tried.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "program_runner.h"

namespace morva::testing {
namespace {

// The checkout this test was built from.
std::string sourceDirectory() { return std::filesystem::path(__FILE__).parent_path().parent_path().string(); }

void executable(const ScratchDirectory& dir, const std::string& name, const std::string& text) {
  dir.write(name, text);
  std::filesystem::permissions(dir.file(name), std::filesystem::perms(0755));
}

std::filesystem::perms modeOf(const std::string& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
}

// The data directory named is made with mode 0700, as is each missing one
// on its way (as TOLVER --data-dir makes them), whatever the umask; one there
// already keeps its mode. TOLVER then starts in it.
TEST(RunScript, MakesTheDataDirectoryWithMode0700) {
  ScratchDirectory root{ScratchDirectory::Enter::No};
  std::filesystem::create_directories(root.file("scripts"));
  std::filesystem::create_directories(root.file("src"));
  std::filesystem::create_directories(root.file("build"));
  std::filesystem::create_directories(root.file("tools"));
  std::filesystem::copy_file(sourceDirectory() + "/scripts/run.sh", root.file("scripts/run.sh"));
  executable(root, "scripts/deps.sh", "#!/bin/sh\nexit 0\n");
  root.write("CMakeLists.txt", "");
  root.write("build/CMakeCache.txt", "");
  executable(root, "tools/cmake", "#!/bin/sh\nexit 0\n");
  executable(root, "build/TOLVER", "#!/bin/sh\necho \"TOLVER in $(pwd)\"\n");
  executable(root, "build/TOLVERM", "#!/bin/sh\nexit 0\n");
  // The sources older than the programs: no build is due.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const char* name : {"CMakeLists.txt", "src"}) ::utimensat(AT_FDCWD, root.file(name).c_str(), old, 0);

  ScratchDirectory start{ScratchDirectory::Enter::No};
  std::filesystem::create_directories(start.file("there"));
  std::filesystem::permissions(start.file("there"), std::filesystem::perms(0755));
  const char* path = std::getenv("PATH");
  const std::map<std::string, std::string> environment = {
      {"PATH", root.file("tools") + ":" + (path ? path : "/usr/bin:/bin")}};
  struct Case {
    std::string dir;  // as given, from the starting directory
    const char* made[3];
  };
  const Case cases[] = {
      {"college", {"college"}},
      {"a/b/c", {"a", "a/b", "a/b/c"}},
      {"there/new", {"there/new"}},
      {start.file("abs/x"), {"abs", "abs/x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    const std::string script = "umask 022; exec '" + root.file("scripts/run.sh") + "' '" + c.dir + "'";
    const ProgramRun run = runProgram("/bin/sh", start.path(), "", {"-c", script}, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* made : c.made) {
      if (made == nullptr) break;
      EXPECT_EQ(modeOf(start.file(made)), std::filesystem::perms(0700)) << made;
    }
    const std::string last = c.made[2] ? c.made[2] : c.made[1] ? c.made[1] : c.made[0];
    EXPECT_EQ(run.out, "TOLVER in " + start.file(last) + "\n");
  }
  EXPECT_EQ(modeOf(start.file("there")), std::filesystem::perms(0755));
}

}  // namespace
}  // namespace morva::testing
