#pragma once
// The engine log written below a temporary folder for the life of the object,
// with helpers to find lines in it.
#include <string>

#include "core/base/log.h"
#include "support/readfile.h"
#include "support/tempdir.h"

class LogCapture {
 public:
  LogCapture() { InitLog((mDir.Path() / "log").c_str()); }
  ~LogCapture() { InitLog(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const { return ReadWholeFile(GetLogPath().CStr()); }
  // Lines that end with the text.
  int Count(const std::string& line) const {
    std::string text = Text(), needle = ": " + line + "\n";
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
  }

 private:
  TempDir mDir;
};
