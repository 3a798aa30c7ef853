// Support for the libFuzzer targets: a scratch working directory made once
// per process and emptied before every input, the input cut into answer
// lines as the program's terminal would read them, and the checks every
// target makes on what reaches the screen and the printer.
//
// A failed check prints what failed and aborts, which libFuzzer reports as a
// crash and saves the input that caused it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/utf8.h"

namespace morva::fuzz {

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "\n==== FUZZ CHECK FAILED: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void check(bool ok, const std::string& what) {
  if (!ok) fail(what);
}

// Shows a text with its unprintable bytes as \xNN, for failure messages.
inline std::string visible(std::string_view text, size_t limit = 400) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u >= 0x20 && u < 0x7F) {
      out.push_back(static_cast<char>(u));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

// The working directory for every input of one fuzzing process: made once
// under TMPDIR (or /tmp) and emptied at the start of each input. An Inside
// makes it the working directory while one input runs and goes back after,
// so that libFuzzer's own relative paths (corpus, artifacts) keep working.
// The directory is removed when the process ends normally; a crash leaves it
// behind in the temporary directory, never in the repository.
class ScratchDir {
 public:
  ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morva-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) fail("cannot make the scratch directory");
    path_ = buffer.data();
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Empties the directory (data files, control file, any temporary file of
  // a save) and makes it the working directory until destroyed.
  class Inside {
   public:
    explicit Inside(const ScratchDir& dir) : previous_(std::filesystem::current_path()) {
      std::error_code ignored;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path_, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
      std::filesystem::current_path(dir.path_);
    }
    ~Inside() {
      std::error_code ignored;
      std::filesystem::current_path(previous_, ignored);
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    std::filesystem::path previous_;
  };

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The bytes cut at "\n" into answers, a "\r" before the "\n" dropped (as the
// program's terminal reads them); at most `cap` answers. A last piece without
// its line end is an answer too.
inline std::vector<std::string> answerLines(const uint8_t* data, size_t size, size_t cap) {
  std::vector<std::string> lines;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty() && lines.size() < cap) {
    const size_t nl = text.find('\n');
    std::string line(text.substr(0, nl));
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

// What the screen receives: valid UTF-8 (a byte that is not is shown as
// "?"), no control byte but the line end and the form feed of a clear (the
// transcript of a non-terminal screen).
inline void checkScreen(const std::string& transcript) {
  const std::string shown = utf8Shown(transcript);
  if (shown != transcript) {
    size_t i = 0;
    while (i < shown.size() && i < transcript.size() && shown[i] == transcript[i]) ++i;
    const size_t from = i > 200 ? i - 200 : 0;
    fail("a byte that is not UTF-8 on the screen at " + std::to_string(i) + ": ..." +
         visible(std::string_view(transcript).substr(from, 260)));
  }
  for (size_t i = 0; i < transcript.size(); ++i) {
    const auto u = static_cast<unsigned char>(transcript[i]);
    if ((u < 0x20 && u != '\n' && u != '\f') || u == 0x7F) {
      const size_t from = i > 200 ? i - 200 : 0;
      fail("control byte on the screen at " + std::to_string(i) + ": ..." +
           visible(std::string_view(transcript).substr(from, 260)));
    }
  }
}

// What the printer receives: printable ASCII lines of at most 80 characters,
// each ended by CR LF. Returns the number of lines.
inline size_t checkPrintout(const std::string& printed) {
  size_t lines = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < printed.size(); ++i) {
    const auto u = static_cast<unsigned char>(printed[i]);
    if (u == '\r') {
      if (i + 1 >= printed.size() || printed[i + 1] != '\n')
        fail("CR without LF in the printout at " + std::to_string(i));
      if (i - lineStart > 80) fail("printed line longer than 80: " + visible(printed.substr(lineStart, i - lineStart)));
      ++lines;
      ++i;
      lineStart = i + 1;
      continue;
    }
    if (u < 0x20 || u >= 0x7F)
      fail("byte " + std::to_string(u) + " in the printout at " + std::to_string(i) + ": " +
           visible(printed.substr(lineStart, 200)));
  }
  if (lineStart != printed.size()) fail("printout ends inside a line: " + visible(printed.substr(lineStart)));
  return lines;
}

}  // namespace morva::fuzz
