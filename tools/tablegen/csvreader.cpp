/*
 * Walks the text once with a single position, at, that stands at the start of a line whenever the
 * outer loop begins. Each line is first looked at whole to sort out blanks, comments and
 * directives; anything else is read cell by cell, and a quoted cell may carry the row over several
 * lines. lineNo follows every line feed, inside quotes too, so that messages and later rows keep
 * their true line numbers.
 */
#include "tools/tablegen/csvreader.h"

namespace tablegen {

namespace {

// Drops "\r" at the end only, which is where CRLF files leave it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool ReadCsv(std::string_view text, const std::string& file, std::vector<CsvLine>& lines, Diagnostics& diag) {
  size_t at = 0;
  int lineNo = 1;
  bool ok = true;
  while (at < text.size()) {
    const int start = lineNo;
    size_t end = text.find('\n', at);
    std::string_view first = Trim(text.substr(at, end == std::string_view::npos ? text.npos : end - at));
    if (first.empty() || first.front() == '#' || first.front() == '@') {
      if (!first.empty() && first.front() == '@') {
        CsvLine line;
        line.line = start;
        line.directive = true;
        line.text = std::string(first.substr(1));
        lines.push_back(std::move(line));
      }
      at = end == std::string_view::npos ? text.size() : end + 1;
      ++lineNo;
      continue;
    }
    // A row: cells up to the line break that is not inside quotes.
    CsvLine row;
    row.line = start;
    bool rowDone = false;
    while (!rowDone) {
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
      std::string cell;
      if (at < text.size() && text[at] == '"') {
        ++at;
        bool closed = false;
        while (at < text.size()) {
          char c = text[at++];
          if (c == '"') {
            // A doubled quote stands for one: "a ""b""" in the file gives a "b".
            if (at < text.size() && text[at] == '"') {
              cell += '"';
              ++at;
            } else {
              closed = true;
              break;
            }
          } else {
            if (c == '\n') ++lineNo;
            cell += c;
          }
        }
        if (!closed) {
          // Reading on is pointless, as the open cell has swallowed the rest of the text.
          diag.Error(file, start, "a quoted cell is not closed");
          return false;
        }
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
        if (at < text.size() && text[at] != ',' && text[at] != '\n') {
          // Skips to the next comma or line feed and carries on, so one run can report further
          // errors.
          diag.Error(file, lineNo, "text after the closing quote of a cell");
          ok = false;
          while (at < text.size() && text[at] != ',' && text[at] != '\n') ++at;
        }
      } else {
        size_t stop = at;
        while (stop < text.size() && text[stop] != ',' && text[stop] != '\n') ++stop;
        cell = std::string(Trim(text.substr(at, stop - at)));
        at = stop;
      }
      row.cells.push_back(std::move(cell));
      // A comma always promises another cell, so "a," gives two cells, the second empty, even at
      // the end of the text.
      if (at < text.size() && text[at] == ',') {
        ++at;
      } else {
        if (at < text.size()) ++at;  // the line feed
        ++lineNo;
        rowDone = true;
      }
    }
    lines.push_back(std::move(row));
  }
  return ok;
}

}  // namespace tablegen
