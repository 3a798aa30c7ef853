/*
 * Runs informationPages on a stored control record and checks the pages it writes. Most tests go
 * through runPages, which writes the record, answers the prompts from a script and cuts the
 * transcript into pages. The last two call informationPages directly, because they need control
 * over the file before or after the call. The expected line counts are written as sums of title,
 * text and closing lines, so a change to a page's text shows up here.
 */
#include "main/finst/information_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/stop.h"
#include "control/control_record.h"
#include "support/doubles.h"
#include "support/files.h"

namespace morva {
namespace {

const std::string kHyphens79(79, '-');
const char* const kRegularTitle = "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE";
const char* const kDemoTitle = "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE";
const char* const kPresentationTitle =
    "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE-AUTOMATIC PRESENTATION";
const char* const kPlainPrompt = "Press Return to Continue:.....  ";
const char* const kPresentationPrompt = ">>>>> Press Return to Continue:.....  ";

struct PagesRun {
  std::string transcript;
  // One entry for each prompt, not for each cleared screen: a refused answer adds an entry of its
  // own.
  std::vector<std::vector<std::string>> pages;  // the lines of each page
};

// Stores the record, runs the pages with Return at every prompt, and splits
// the transcript into pages at the page prompts.
PagesRun runPages(const ControlRecord& record, std::vector<std::string> answers = {"", "", ""}) {
  // Must come before the call, because informationPages takes its record from storage and not as
  // an argument.
  writeControlRecord(record);
  ScriptTerminal terminal(std::move(answers));
  Console console(terminal);
  informationPages(console);
  // Left-over answers would mean that fewer prompts came than expected.
  EXPECT_EQ(terminal.answersLeft(), 0u);
  PagesRun run;
  run.transcript = terminal.transcript();
  std::vector<std::string> page;
  for (const std::string& raw : splitLines(run.transcript)) {
    std::string line = raw;
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);
    page.push_back(line);
    // Compared by prefix, because the echoed answer follows the prompt on the same line. Neither
    // prompt is a prefix of the other, so both have to be tried.
    if (line.starts_with(kPlainPrompt) || line.starts_with(kPresentationPrompt)) {
      run.pages.push_back(page);
      page.clear();
    }
  }
  // Lines still held here were written after the last prompt, where nothing may follow.
  EXPECT_TRUE(page.empty());
  return run;
}

void expectPlainText(const std::string& transcript) {
  for (const std::string& line : splitLines(transcript)) EXPECT_LE(line.size(), 80u) << line;
  for (char c : transcript) {
    auto u = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || c == '\f' || (u >= 0x20 && u < 0x7F)) << int(u);
  }
}

void expectTitled(const std::vector<std::string>& page, const char* title) {
  // Three title lines, the closing rule and the prompt are the least a page can have; the checks
  // below index on that basis.
  ASSERT_GE(page.size(), 5u);
  EXPECT_EQ(page[0], kHyphens79);
  EXPECT_EQ(page[1], title);
  EXPECT_EQ(page[2], kHyphens79);
  EXPECT_EQ(page[page.size() - 2], kHyphens79);
}

class InformationPagesTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
};

TEST_F(InformationPagesTest, SetOneContinuesTheCallersScreenAndCountsItsLines) {
  PagesRun run = runPages({.mode = 4, .resumeCode = code(ResumeCode::OverallAnalysis)});
  // The first page continues the caller's screen: no clear before it.
  ASSERT_FALSE(run.transcript.empty());
  EXPECT_NE(run.transcript[0], '\f');
  ASSERT_EQ(run.pages.size(), 3u);

  const auto& first = run.pages[0];
  // The 17 lines of text plus rule and prompt. There is no title, as the heading belongs to the
  // caller.
  ASSERT_EQ(first.size(), 17u + 2u);
  EXPECT_NE(first[0].find("FINANCIAL"), std::string::npos);
  // The second line underlines the first, so it must start in the same column and have the same
  // length.
  EXPECT_EQ(first[1].find_first_not_of(' '), first[0].find_first_not_of(' '));
  EXPECT_EQ(first[1].size(), first[0].size());
  EXPECT_EQ(first[4], std::string(79, '.'));
  EXPECT_EQ(first[5], "   Subjects areas include:");
  EXPECT_EQ(first[17], kHyphens79);
  EXPECT_EQ(first[18], kPlainPrompt);

  ASSERT_EQ(run.pages[1].size(), 3u + 19u + 2u);
  expectTitled(run.pages[1], kRegularTitle);
  ASSERT_EQ(run.pages[2].size(), 3u + 18u + 2u);
  expectTitled(run.pages[2], kRegularTitle);
  // A blank line before, between and after the three paragraphs.
  int blanks = 0;
  for (size_t i = 3; i < 21; ++i) blanks += run.pages[2][i].empty() ? 1 : 0;
  EXPECT_EQ(blanks, 4);
  EXPECT_EQ(run.pages[2][3], "");
  EXPECT_EQ(run.pages[2][20], "");
  expectPlainText(run.transcript);
}

TEST_F(InformationPagesTest, SetTwoHasThreeTitledPagesOfCountedLines) {
  PagesRun run = runPages({.resumeCode = code(ResumeCode::Distribution)});
  EXPECT_EQ(run.transcript[0], '\f');
  ASSERT_EQ(run.pages.size(), 3u);
  ASSERT_EQ(run.pages[0].size(), 3u + 19u + 2u);
  ASSERT_EQ(run.pages[1].size(), 3u + 19u + 2u);
  // Title, blank, 16 lines of text, blank, then rule and prompt. This puts the blank lines at 3
  // and 20.
  ASSERT_EQ(run.pages[2].size(), 3u + 1u + 16u + 1u + 2u);
  for (const auto& page : run.pages) {
    expectTitled(page, kDemoTitle);
    EXPECT_EQ(page.back(), kPlainPrompt);
  }
  // Paragraphs are separated by lines of five blanks, never empty lines.
  for (int p = 0; p < 2; ++p) {
    int separators = 0;
    for (size_t i = 3; i < 22; ++i) {
      EXPECT_FALSE(run.pages[p][i].empty());
      separators += run.pages[p][i] == "     " ? 1 : 0;
    }
    EXPECT_GE(separators, 2);
  }
  EXPECT_EQ(run.pages[2][3], "");
  EXPECT_EQ(run.pages[2][20], "");
  // The emblem stands to the right of the text.
  EXPECT_NE(run.pages[2][6].find("|"), std::string::npos);
  expectPlainText(run.transcript);
}

TEST_F(InformationPagesTest, AnyPageSetOtherThanOneShowsSetTwo) {
  // Covers zero, values above 1 and a negative one: only 1 itself may select the other set.
  for (float resume : {0.0f, 3.0f, 7.0f, -1.0f}) {
    PagesRun run = runPages({.resumeCode = resume});
    ASSERT_EQ(run.pages.size(), 3u);
    EXPECT_EQ(run.pages[0].size(), 24u) << resume;
    EXPECT_NE(run.transcript.find("SHAREWARE"), std::string::npos) << resume;
  }
}

TEST_F(InformationPagesTest, PresentationTitleAndPromptRefuseZ) {
  ControlRecord record{.presentationFlag = 1, .resumeCode = code(ResumeCode::Distribution)};
  // Four answers for three pages, since the refused "z" uses one up. The real second page is
  // therefore run.pages[2], and run.pages[1] holds only the refusal and the repeated prompt.
  PagesRun run = runPages(record, {"z", "", "", ""});
  // The refused answer and its prompt again sit at the end of the first page.
  ASSERT_EQ(run.pages.size(), 4u);
  EXPECT_EQ(run.pages[0].back(), std::string(kPresentationPrompt) + "z");
  EXPECT_EQ(run.pages[1], (std::vector<std::string>{"Redo from start", kPresentationPrompt}));
  expectTitled(run.pages[0], kPresentationTitle);
  expectTitled(run.pages[2], kPresentationTitle);
  EXPECT_EQ(run.pages[3].back(), kPresentationPrompt);

  // Regular mode wins over the flag, but the prompt follows the flag.
  record.mode = 4;
  PagesRun regular = runPages(record);
  expectTitled(regular.pages[0], kRegularTitle);
  EXPECT_EQ(regular.pages[0].back(), kPresentationPrompt);
}

TEST_F(InformationPagesTest, TheRecordIsReadButNeverWritten) {
  // Written here and not through runPages, because the bytes have to be taken between the write
  // and the call.
  writeControlRecord(
      {.presentationStep = code(PresentationStep::ModulesProgram), .resumeCode = code(ResumeCode::OverallAnalysis)});
  const std::string before = fileBytes(kControlFileName);
  ScriptTerminal terminal({"", "", ""});
  Console console(terminal);
  informationPages(console);
  EXPECT_EQ(fileBytes(kControlFileName), before);
}

TEST_F(InformationPagesTest, AStopInsideNamesTheFinstModule) {
  // A directory under the control file's name makes the read fail. The stop comes before the first
  // prompt, so the terminal needs no answers.
  std::filesystem::create_directory(kControlFileName);
  ScriptTerminal terminal;
  Console console(terminal);
  try {
    informationPages(console);
    // Reached only if nothing was thrown; it records the failure and leaves the test.
    FAIL() << "no stop";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.moduleName(), "FINST");
    EXPECT_EQ(stop.errorText(), "Path/File access error");
  }
}

}  // namespace
}  // namespace morva
