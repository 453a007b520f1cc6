#pragma once
// Error lines of the table generator, each "file:line: message", the way
// compilers report, so that editors jump to the faulty row.
#include <string>
#include <vector>

namespace tablegen {

class Diagnostics {
 public:
  void Error(const std::string& file, int line, const std::string& message) {
    mLines.push_back(file + ":" + std::to_string(line) + ": " + message);
  }
  bool HasErrors() const { return !mLines.empty(); }
  const std::vector<std::string>& Lines() const { return mLines; }

 private:
  std::vector<std::string> mLines;
};

}  // namespace tablegen
