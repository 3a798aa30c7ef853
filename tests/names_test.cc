// Names in UTF-8 typed into TOLVERM: saved whole, cut at a character's end;
// lined up on the screen and on paper by their characters, which the paper
// shows as "?" each.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "program_runner.h"

namespace morva::testing {
namespace {

// From an empty directory in Regular mode: one person set up, the input of
// all persons with the name given, one college (Regular U), $5,000 in the
// fund; then at the GENERAL MENU, the answers after.
std::string enterPerson(const std::string& name, const std::vector<std::string>& after) {
  std::vector<std::string> script = {"1", "2", "1", "", "5", name, "12", "", "", "Regular U"};
  script.insert(script.end(), 11, "");
  for (const char* a : {"5000", "", ""}) script.push_back(a);
  script.insert(script.end(), after.begin(), after.end());
  return answers(script);
}

// The GENERAL MENU's line of the person, as the screen shows it.
std::string personLine(const ProgramRun& run) {
  const std::vector<std::string> screens = run.screens();
  for (auto screen = screens.rbegin(); screen != screens.rend(); ++screen) {
    const size_t at = screen->find("    -------------- --- --- ---");
    if (at == std::string::npos) continue;
    const size_t start = screen->find('\n', at) + 1;
    return screen->substr(start, screen->find('\n', start) - start);
  }
  return "(no GENERAL MENU)";
}

// "Renée Dupontël" is 14 characters in 16 bytes: the screen lines it up as
// its ASCII spelling; the save keeps "Renée Dupont" and a blank, never a
// split "ë"; the next run shows what was kept, and the paper shows each
// character beyond ASCII as one "?" in its column.
TEST(Names, InUtf8AreKeptWholeAndLineUpOnScreenAndPaper) {
  const std::vector<std::string> saveAndLeave = {"5", "", ""};  // then the hand-back's stop
  ScratchDirectory ascii{ScratchDirectory::Enter::No}, utf8{ScratchDirectory::Enter::No};
  for (const ScratchDirectory* dir : {&ascii, &utf8}) {
    dir->write("OPNS.CTR", controlRecordBytes({.mode = 4}));
    std::filesystem::copy_file(TOLVERM_PATH, dir->file("TOLVERM"));
  }
  const ProgramRun plain = runProgram(ascii.file("TOLVERM"), ascii.path(), enterPerson("Renee Dupontel", saveAndLeave));
  const ProgramRun typed = runProgram(utf8.file("TOLVERM"), utf8.path(), enterPerson("Renée Dupontël", saveAndLeave));
  ASSERT_EQ(plain.status, 2) << plain.err;
  ASSERT_EQ(typed.status, 2) << typed.err;
  std::string expected = personLine(plain);
  ASSERT_EQ(expected.substr(0, 22), "    Renee Dupontel  12");
  expected.replace(4, 14, "Renée Dupontël");
  EXPECT_EQ(personLine(typed), expected);
  EXPECT_EQ(utf8.read("EDW(N).DAT").substr(0, 14), "Renée Dupont ");

  // Again, from the saved files: the GENERAL MENU, then the main
  // illustration printed to a file.
  const std::vector<std::string> print = {"1", "4", "", "", "", "3", "", ""};
  const std::map<std::string, std::string> printer = {{"TOLVER_PRINTER", "printed.txt"}};
  const ProgramRun plainAgain = runProgram(ascii.file("TOLVERM"), ascii.path(), answers(print), {}, printer);
  const ProgramRun typedAgain = runProgram(utf8.file("TOLVERM"), utf8.path(), answers(print), {}, printer);
  // The name kept has 13 characters and a blank: the figures stand where
  // they stood.
  std::string again = personLine(plainAgain);
  again.replace(4, 16, "Renée Dupont    ");
  EXPECT_EQ(personLine(typedAgain), again);
  std::string paper = ascii.read("printed.txt");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{" 1  Renee Dupontel  12", " 1  Ren?e Dupont    12"},
        {":.. Renee Dupontel Current", ":.. Ren?e Dupont  Current"}}) {
    const size_t at = paper.find(from);
    ASSERT_NE(at, std::string::npos) << from << "\n" << paper;
    paper.replace(at, from.size(), to);
  }
  EXPECT_EQ(utf8.read("printed.txt"), paper);
}

}  // namespace
}  // namespace morva::testing
