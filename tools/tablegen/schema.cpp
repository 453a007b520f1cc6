/*
 * Reads the schema in two passes. The first goes line by line and adds each field to the record
 * opened last; the second checks the links between records and fields, which has to wait because a
 * ref may name a record defined further down. A faulty line is reported and reading goes on, so
 * one run can list several errors.
 */
#include "tools/tablegen/schema.h"

#include <sstream>

namespace tablegen {

// The pointer leads into fields and holds only until that vector changes.
const Field* Record::Find(std::string_view field) const {
  for (const Field& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const Record* Schema::Find(std::string_view record) const {
  for (const Record& r : records)
    if (r.name == record) return &r;
  return nullptr;
}

bool IsIdentifier(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool ParseSchema(std::string_view text, const std::string& file, Schema& schema, Diagnostics& diag) {
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  // Points into schema.records, whose elements may move when it grows, so it is set again after
  // each push_back.
  Record* current = nullptr;
  while (std::getline(in, line)) {
    ++lineNo;
    // A "#" starts a comment anywhere in the line, not just at its beginning.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w[0] == "record") {
      if (w.size() != 2 || !IsIdentifier(w[1])) {
        diag.Error(file, lineNo, "expected \"record <Name>\"");
        continue;
      }
      // Looked up before the new record is added, or it would find itself. A duplicate is still
      // added, so its own fields are checked too.
      if (schema.Find(w[1])) diag.Error(file, lineNo, "record " + w[1] + " is defined twice");
      schema.records.push_back(Record{w[1], lineNo, {}});
      current = &schema.records.back();
      continue;
    }
    if (!current) {
      diag.Error(file, lineNo, "a field outside a record");
      continue;
    }
    Field field;
    field.name = w[0];
    bool ok = IsIdentifier(field.name) && w.size() >= 2;
    if (ok) {
      const std::string& type = w[1];
      if (type == "int" || type == "uint" || type == "byte" || type == "text" || type == "point") {
        field.type = type == "int" ? FieldType::kInt
                     : type == "uint" ? FieldType::kUint
                     : type == "byte" ? FieldType::kByte
                     : type == "text" ? FieldType::kText
                                      : FieldType::kPoint;
        ok = w.size() == 2;
      } else if (type == "bytes") {
        field.type = FieldType::kBytes;
        int n = 0;
        // The digits are checked before stoi runs, so it cannot throw, and four digits cap the
        // size at 9999. The test for more than 0 refuses "0".
        ok = w.size() == 3 && w[2].size() <= 4 && w[2].find_first_not_of("0123456789") == std::string::npos &&
             (n = std::stoi(w[2])) > 0;
        field.size = n;
      } else if (type == "ref" || type == "count") {
        field.type = type == "ref" ? FieldType::kRef : FieldType::kCount;
        ok = w.size() == 3 && IsIdentifier(w[2]);
        if (ok) field.target = w[2];
      } else {
        ok = false;
      }
    }
    if (!ok) {
      diag.Error(file, lineNo, "expected \"<field> int|uint|byte|text|point\", \"<field> bytes <n>\", \"<field> ref <Record>\" or "
                               "\"<field> count <ref field>\"");
      continue;
    }
    if (current->Find(field.name)) diag.Error(file, lineNo, "field " + field.name + " is listed twice");
    current->fields.push_back(field);
  }
  // References name known records; counts name a ref field of their record, once.
  for (const Record& record : schema.records) {
    if (record.fields.empty()) diag.Error(file, record.line, "record " + record.name + " has no fields");
    for (const Field& field : record.fields) {
      // Only the record's name is looked up, so a record may refer to itself or to a later one.
      if (field.type == FieldType::kRef && !schema.Find(field.target))
        diag.Error(file, record.line, record.name + "." + field.name + " refers to the unknown record " + field.target);
      if (field.type == FieldType::kCount) {
        const Field* ref = record.Find(field.target);
        if (!ref || ref->type != FieldType::kRef)
          diag.Error(file, record.line, record.name + "." + field.name + " counts " + field.target +
                                            ", which is not a ref field of the record");
      }
    }
    // Counts the count fields that name each ref: none would leave the row count with nowhere to
    // go, and two would hold it twice.
    for (const Field& field : record.fields) {
      if (field.type != FieldType::kRef) continue;
      int counts = 0;
      for (const Field& other : record.fields)
        if (other.type == FieldType::kCount && other.target == field.name) ++counts;
      if (counts != 1)
        diag.Error(file, record.line, record.name + "." + field.name + " needs exactly one count field");
    }
  }
  // Looks at the whole of diag, so errors that were in it before the call also make the result
  // false.
  return !diag.HasErrors();
}

}  // namespace tablegen
