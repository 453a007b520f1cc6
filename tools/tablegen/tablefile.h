#pragma once
// One table file: a directive naming the table and its record, a header row
// naming the columns (fields of the record, and "row" for the row number,
// which must count rows from 0), then one row per record. An empty cell
// leaves the field at the default of its C++ struct.
//
//   # The stage table.
//   @table gStageTable StageRecord
//   row,step,kind,name,elements
//   0,0,3,menumain,-
//   3,2,4,menu_selectionmap,gSelectionMapElements(21)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tablegen/diagnostics.h"
#include "tools/tablegen/schema.h"

namespace tablegen {

// One checked cell.
struct Value {
  bool empty = true;
  int64_t number = 0;   // int, byte
  int32_t x = 0, y = 0; // point
  std::string text;     // text; ref: the table name
  int32_t rows = -1;    // ref: the row count in brackets, -1 when not given
  std::vector<uint8_t> bytes;  // bytes
};

struct Row {
  int line = 0;
  std::vector<Value> values;  // one per column
};

struct Table {
  std::string file;  // as given, for messages
  std::string stem;  // the file name without folder and extension: names the generated source
  std::string name;
  const Record* record = nullptr;
  int line = 0;
  std::vector<const Field*> columns;  // null for the "row" column
  std::vector<Row> rows;
  // The column of a field, -1 when the table has none.
  int ColumnOf(std::string_view field) const;
};

bool ParseTable(std::string_view text, const std::string& file, const Schema& schema, Table& table,
                Diagnostics& diag);

}  // namespace tablegen
