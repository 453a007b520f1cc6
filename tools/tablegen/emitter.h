#pragma once
// Resolves the references between tables and writes the C++ sources: one
// header declaring every table with its row count, one source per table
// defining its array (constant-initialised, so the tables exist before main
// runs), and the index of all tables with the references to tables that are
// still to come.
//
// A reference to a table that no file defines is allowed when the cell gives
// the row count, "gHOElements_maiacave1(93)": the field stays empty (no
// table, count 0) until that table's file is added, and the reference is
// listed as pending. Once the table exists, its rows must match the count.
#include <string>
#include <vector>

#include "tools/tablegen/diagnostics.h"
#include "tools/tablegen/schema.h"
#include "tools/tablegen/tablefile.h"

namespace tablegen {

struct Output {
  std::string path;  // relative to the output folder
  std::string text;
};

// prefix: the include folder of the records header ("game/content"): the
// outputs are <prefix>/tables.h, <prefix>/tableindex.cpp and
// <prefix>/tables/<stem>.cpp.
bool Generate(const std::vector<Table>& tables, const std::string& prefix, std::vector<Output>& outputs,
              Diagnostics& diag);

// A C++ string literal for the bytes (non-ASCII and control bytes escaped).
std::string CppString(const std::string& text);

}  // namespace tablegen
