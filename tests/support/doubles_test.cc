/*
 * Checks how scripted answers are matched to prompts: given at their own prompt, refused at
 * another, and given anywhere when they name none. Most cases drive the terminal directly; one
 * goes through a console to show that a mismatch also fails the running test.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/stop.h"
#include "console/terminal.h"
#include "support/doubles.h"
#include "support/script.h"

namespace morva {
namespace {

TEST(ScriptTerminalPrompts, AnAnswerIsGivenAtItsOwnPrompt) {
  ScriptTerminal terminal;
  terminal.addAnswer("Ann", "Name:");
  terminal.addAnswer("", "Press Return");
  terminal.write("\fTitle\n  Name:.. ");
  EXPECT_EQ(terminal.readLine(), "Ann");
  // The terminal adds no echo, so the test writes the answer itself; its line end makes the next
  // prompt the current line.
  terminal.write("Ann\n  Press Return to Continue ");
  terminal.waitForKey();
  EXPECT_EQ(terminal.answersLeft(), 0u);
  EXPECT_TRUE(terminal.promptFaults().empty());
}

TEST(ScriptTerminalPrompts, AnotherPromptEndsTheInputNamingBoth) {
  ScriptTerminal terminal;
  terminal.addAnswer("Ann", "Name:");
  terminal.addAnswer("7", "Age:");
  terminal.write("  Age:.. ");
  EXPECT_EQ(terminal.readLine(), std::nullopt);
  // "7" is gone too, although its prompt was the one showing: only the front answer is compared.
  EXPECT_EQ(terminal.answersLeft(), 0u);
  ASSERT_EQ(terminal.promptFaults().size(), 1u);
  const std::string& fault = terminal.promptFaults()[0];
  EXPECT_NE(fault.find("\"  Age:.. \""), std::string::npos) << fault;
  EXPECT_NE(fault.find("\"Name:\""), std::string::npos) << fault;
}

TEST(ScriptTerminalPrompts, AScriptFailsTheTestAtAnotherPrompt) {
  // The macro expects exactly one non-fatal failure containing the text, and its statement cannot
  // use the test's local variables, so the terminal is built inside.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptTerminal terminal;
        Console console(terminal);
        addScript(terminal, {{"Cost:", "5"}});
        EXPECT_THROW(console.askNumber("Years:.. "), EndOfInput);
      },
      "where the script expected the prompt \"Cost:\"");
}

TEST(ScriptTerminalPrompts, AnswersWithoutPromptsAreGivenAtAny) {
  ScriptTerminal terminal({"1", "2"});
  terminal.write("One:");
  EXPECT_EQ(terminal.readLine(), "1");
  terminal.write("\nTwo:");
  EXPECT_EQ(terminal.readLine(), "2");
  EXPECT_EQ(terminal.readLine(), std::nullopt);
}

}  // namespace
}  // namespace morva
