#pragma once
// Splits a comma-separated file the way the statistics file is written: a field
// enclosed in double quotes may hold commas, CR, LF and doubled quotes; every
// record ends with CR LF. Independent of the writer, so tests can hold the
// writer to it.
#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
  std::vector<std::string> fields;  // unquoted
  std::string_view line;            // the record's text, CR LF included
};

// false when the text is no such file: a quote inside a bare field, text
// after a closing quote, a CR or LF outside quotes that is not the record's
// end, an unclosed quote, or a last record without its CR LF.
inline bool SplitCsvRecords(std::string_view text, std::vector<CsvRecord>& records) {
  records.clear();
  size_t at = 0;
  while (at < text.size()) {
    CsvRecord record;
    const size_t start = at;
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        for (++at;; ++at) {
          if (at >= text.size()) return false;
          if (text[at] != '"') {
            field += text[at];
          } else if (at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            ++at;
          } else {
            ++at;
            break;
          }
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          if (text[at] == '"') return false;
          field += text[at++];
        }
      }
      record.fields.push_back(std::move(field));
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (text.substr(at, 2) != "\r\n") return false;
      at += 2;
      break;
    }
    record.line = text.substr(start, at - start);
    records.push_back(std::move(record));
  }
  return true;
}
