// Test support at console level: answer scripts written as prompt/answer
// pairs, the screens and printout of a run, and tables of answers and the
// screens they lead to.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "support/doubles.h"

namespace morva {

// One answer and the prompt it is for (any part of the prompt's line that
// tells it from the other prompts).
struct Ask {
  std::string prompt;
  std::string answer;
};
using Script = std::vector<Ask>;

// The script's pieces one after the other.
Script joined(std::initializer_list<Script> parts);

// Puts the script on the terminal. When the program asks something other
// than the next prompt of the script, the running test fails with a message
// naming the prompt shown and the prompt expected, and the input ends.
void addScript(ScriptTerminal& terminal, const Script& script);

// A printout split into lines at CR LF (a trailing piece without one left out).
std::vector<std::string> printedLines(const std::string& printed);

// How often `text` occurs in `in`.
int occurrences(const std::string& in, const std::string& text);

// A table of answers and the screen each leads to.
template <class Screen>
struct AnswerLeadsTo {
  std::string answer;
  Screen next;
};

// For each row, `show(answer)` gives the answer to a fresh screen and returns
// the screen that comes next; it must be the row's. Failures (also those of
// further checks inside `show`) name the answer.
template <class Screen, class Show>
void expectAnswersLead(const std::vector<AnswerLeadsTo<Screen>>& table, Show&& show) {
  for (const AnswerLeadsTo<Screen>& row : table) {
    SCOPED_TRACE("answer [" + row.answer + "]");
    EXPECT_EQ(show(row.answer), row.next);
  }
}

}  // namespace morva
