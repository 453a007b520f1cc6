/*
 * Turns the CSV lines of one table file into a Table, checking every cell against the schema on
 * the way. ParseTable drives it: ReadCsv splits the text, the directive picks the record, the
 * header row maps each column to a field of that record, and ParseValue then converts each
 * non-empty data cell through those columns. The order is fixed, since the header needs the record
 * and the rows need the header. Most problems go to the Diagnostics and clear a flag, so one run
 * can report several, and a Table is complete only when ParseTable returns true.
 */
#include "tools/tablegen/tablefile.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <sstream>

#include "tools/tablegen/csvreader.h"

namespace tablegen {

namespace {

// Succeeds only if the whole string is one decimal number within lo..hi, so "12a" and " 7" fail.
// The range is tested after out is written: "300" parsed as a byte returns false but leaves 300 in
// out, so callers must check the result first.
bool ParseInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  if (s.empty()) return false;
  if (s.front() == '+') return false;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();

// Checks one non-empty cell against its field's type.
bool ParseValue(const std::string& cell, const Field& field, Value& value, std::string& problem) {
  value.empty = false;
  switch (field.type) {
    case FieldType::kInt:
      if (ParseInt(cell, kInt32Min, kInt32Max, value.number)) return true;
      problem = "\"" + cell + "\" is not a 32-bit integer";
      return false;
    case FieldType::kUint:
      if (ParseInt(cell, 0, kUint32Max, value.number)) return true;
      problem = "\"" + cell + "\" is not an unsigned 32-bit integer";
      return false;
    case FieldType::kByte:
      if (ParseInt(cell, 0, 255, value.number)) return true;
      problem = "\"" + cell + "\" is not a byte (0-255)";
      return false;
    case FieldType::kText:
      value.text = cell;
      return true;
    case FieldType::kPoint: {
      std::istringstream words(cell);
      std::string a, b, rest;
      int64_t x = 0, y = 0;
      // The third read has to fail, which makes exactly two words the only accepted form: "3 4"
      // passes, "3" and "3 4 5" do not.
      if (words >> a >> b && !(words >> rest) && ParseInt(a, kInt32Min, kInt32Max, x) &&
          ParseInt(b, kInt32Min, kInt32Max, y)) {
        value.x = static_cast<int32_t>(x);
        value.y = static_cast<int32_t>(y);
        return true;
      }
      problem = "\"" + cell + "\" is not a point \"x y\"";
      return false;
    }
    case FieldType::kBytes: {
      std::istringstream words(cell);
      for (std::string word; words >> word;) {
        // A slash standing alone only groups bytes visually: "1 2 / 3 4" gives four bytes, while
        // "2/3" is one word and fails as a number.
        if (word == "/") continue;
        int64_t b = 0;
        if (!ParseInt(word, 0, 255, b)) {
          problem = "\"" + word + "\" is not a byte (0-255)";
          return false;
        }
        value.bytes.push_back(static_cast<uint8_t>(b));
      }
      if (value.bytes.size() == static_cast<size_t>(field.size)) return true;
      problem = "holds " + std::to_string(value.bytes.size()) + " bytes, not " + std::to_string(field.size);
      return false;
    }
    case FieldType::kRef: {
      if (cell == "-") {
        // Undoes the false set at the top, so "-" ends up marked the same way as an empty cell.
        value.empty = true;
        return true;
      }
      std::string_view s = cell;
      size_t open = s.find('(');
      // Without a bracket, open is npos and substr takes the whole cell. Spaces before the bracket
      // are trimmed next, so "gA (21)" still names gA.
      std::string_view name = s.substr(0, open);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      if (!IsIdentifier(name)) {
        problem = "\"" + cell + "\" is not a table name, \"name(rows)\" or \"-\"";
        return false;
      }
      value.text = std::string(name);
      if (open != std::string_view::npos) {
        int64_t rows = 0;
        // For "gA(21)", open is 2 and the size 6, so two characters from index 3 are parsed. The
        // test for ')' must come first: for "gA(" the length would wrap below zero.
        if (s.back() != ')' || !ParseInt(s.substr(open + 1, s.size() - open - 2), 1, kInt32Max, rows)) {
          problem = "\"" + cell + "\": the row count in brackets is not a positive number";
          return false;
        }
        value.rows = static_cast<int32_t>(rows);
      }
      return true;
    }
    // ParseTable rejects count columns in the header, so its cells never get here.
    case FieldType::kCount:
      break;
  }
  problem = "internal: a count field has no cell";
  return false;
}

}  // namespace

int Table::ColumnOf(std::string_view field) const {
  // The "row" column is stored as null and must be skipped before the name is read.
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i] && columns[i]->name == field) return static_cast<int>(i);
  return -1;
}

bool ParseTable(std::string_view text, const std::string& file, const Schema& schema, Table& table,
                Diagnostics& diag) {
  table = Table();
  table.file = file;
  table.stem = std::filesystem::path(file).stem().string();
  std::vector<CsvLine> lines;
  if (!ReadCsv(text, file, lines, diag)) return false;
  bool header = false;
  bool ok = true;
  for (const CsvLine& line : lines) {
    if (line.directive) {
      std::istringstream words(line.text);
      std::string word, name, record, rest;
      words >> word >> name >> record;
      if (word != "table" || name.empty() || record.empty() || (words >> rest)) {
        diag.Error(file, line.line, "expected \"@table <name> <Record>\"");
        ok = false;
      } else if (table.record || header) {
        diag.Error(file, line.line, "a table file names one table, before its header row");
        ok = false;
      } else if (!IsIdentifier(name)) {
        diag.Error(file, line.line, "\"" + name + "\" is not a table name");
        // Assigns and tests at once; a failed lookup leaves record null, which stops parsing at
        // the first row that follows.
        ok = false;
      } else if (!(table.record = schema.Find(record))) {
        diag.Error(file, line.line, "unknown record " + record);
        ok = false;
      } else {
        table.name = name;
        table.line = line.line;
      }
      continue;
    }
    if (!table.record) {
      // If ok is already false, a bad directive has been reported and a second message would only
      // repeat the cause.
      if (ok) diag.Error(file, line.line, "rows before \"@table <name> <Record>\"");
      return false;
    }
    if (!header) {
      header = true;
      for (const std::string& cell : line.cells) {
        const Field* field = nullptr;
        if (cell != "row") {
          field = table.record->Find(cell);
          if (!field) {
            diag.Error(file, line.line, table.record->name + " has no field \"" + cell + "\"");
            ok = false;
          } else if (field->type == FieldType::kCount) {
            diag.Error(file, line.line, "column \"" + cell + "\" is the row count of " + field->target +
                                            ", which the generator fills");
            ok = false;
          }
        }
        bool twice = false;
        // Columns gains one entry per header cell, so index c refers to the same column in both
        // lists. "row" is compared by its text because an unknown field is null too.
        for (size_t c = 0; c < table.columns.size(); ++c)
          twice = twice || (cell == "row" ? line.cells[c] == "row" : field && table.columns[c] == field);
        if (twice) {
          diag.Error(file, line.line, "column \"" + cell + "\" is given twice");
          ok = false;
        }
        // Pushed even after an error to keep that alignment. Past the header, null can only mean
        // "row", as any error returns first.
        table.columns.push_back(field);
      }
      if (!ok) return false;
      continue;
    }
    Row row;
    row.line = line.line;
    // The cell loop indexes columns by position, so the counts must match. A skipped row is not
    // stored and does not advance the expected row number.
    if (line.cells.size() != table.columns.size()) {
      diag.Error(file, line.line, "the row has " + std::to_string(line.cells.size()) + " cells, the header " +
                                      std::to_string(table.columns.size()));
      ok = false;
      continue;
    }
    for (size_t c = 0; c < line.cells.size(); ++c) {
      Value value;
      const std::string& cell = line.cells[c];
      if (!table.columns[c]) {
        int64_t number = -1;
        // The rows stored so far give the expected number: the first row must say 0, the next 1.
        // An empty cell fails as well.
        if (!ParseInt(cell, 0, kInt32Max, number) || number != static_cast<int64_t>(table.rows.size())) {
          diag.Error(file, line.line, "row number \"" + cell + "\" where row " + std::to_string(table.rows.size()) +
                                          " comes");
          ok = false;
        }
      } else if (!cell.empty()) {
        std::string problem;
        if (!ParseValue(cell, *table.columns[c], value, problem)) {
          diag.Error(file, line.line, table.columns[c]->name + ": " + problem);
          ok = false;
        }
      }
      // Added for "row", empty and failed cells too, so values[c] always belongs to columns[c].
      row.values.push_back(std::move(value));
    }
    table.rows.push_back(std::move(row));
  }
  if (!table.record) {
    if (ok) diag.Error(file, 1, "no \"@table <name> <Record>\" line");
    return false;
  }
  // Reached with a directive alone or with just a header after it; the message points at the
  // directive's line.
  if (table.rows.empty()) {
    diag.Error(file, table.line, "table " + table.name + " has no rows");
    ok = false;
  }
  return ok;
}

}  // namespace tablegen
