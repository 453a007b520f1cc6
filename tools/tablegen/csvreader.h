#pragma once
// Splits a table file into its lines: comments ("#" first), directives ("@"
// first) and comma-separated rows. A cell in double quotes may hold commas,
// line breaks and doubled quotes; an unquoted cell is trimmed of blanks.
#include <string>
#include <string_view>
#include <vector>

#include "tools/tablegen/diagnostics.h"

namespace tablegen {

struct CsvLine {
  int line = 0;                    // 1-based line where the row starts
  bool directive = false;          // "@word ...": text holds what follows "@"
  std::string text;                // the directive's text
  std::vector<std::string> cells;  // a row's cells
};

// Comments and blank lines are dropped. False (with errors) on an unclosed
// quote or text after a closing quote.
bool ReadCsv(std::string_view text, const std::string& file, std::vector<CsvLine>& lines, Diagnostics& diag);

}  // namespace tablegen
