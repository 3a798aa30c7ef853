/*
 * Joins answer scripts, loads them into the scripted terminal with mismatches reported as test
 * failures, and examines printed text.
 */
#include "support/script.h"
#include "support/doubles.h"

namespace morva {

Script joined(std::initializer_list<Script> parts) {
  Script all;
  for (const Script& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

void addScript(ScriptTerminal& terminal, const Script& script) {
  // Replaces any handler set earlier; the failure is non-fatal, so the test continues.
  terminal.onPromptFault = [](const std::string& message) { ADD_FAILURE() << message; };
  for (const Ask& a : script) terminal.addAnswer(a.answer, a.prompt);
}

std::vector<std::string> printedLines(const std::string& printed) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at = printed.find("\r\n"); at != std::string::npos; at = printed.find("\r\n", start)) {
    out.push_back(printed.substr(start, at - start));
    start = at + 2;
  }
  return out;
}

int occurrences(const std::string& in, const std::string& text) {
  int n = 0;
  // An empty text would match without moving the search forward, and the loop would not end.
  if (text.empty()) return n;
  // Matches do not overlap: "aa" occurs once in "aaa".
  for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + text.size())) ++n;
  return n;
}

}  // namespace morva
