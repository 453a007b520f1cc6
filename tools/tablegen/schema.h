#pragma once
// The record types that table rows fill, read from the schema file. Each
// record names a C++ struct and lists its fields in declaration order:
//
//   record StageRecord
//     step int
//     name text
//     elementCount count elements
//     elements ref SceneElement
//
// Field types: int (32-bit signed), uint (32-bit unsigned), byte (0-255), text, point ("x y"),
// bytes <n> (n bytes 0-255 apart by spaces; "/" may group them: "1 1 / 2 2"),
// ref <Record> (a table of that record, named in the cell, with its row count
// in brackets: "gSelectionMapElements(21)"; "-" or empty for none) and
// count <ref field> (the row count of that reference, filled by the
// generator; tables give no column for it).
#include <string>
#include <string_view>
#include <vector>

#include "tools/tablegen/diagnostics.h"

namespace tablegen {

enum class FieldType { kInt, kUint, kByte, kText, kPoint, kRef, kCount, kBytes };

struct Field {
  std::string name;
  FieldType type = FieldType::kInt;
  std::string target;  // kRef: the record of the referenced table; kCount: the ref field it counts
  int size = 0;        // kBytes: how many
};

struct Record {
  std::string name;
  int line = 0;
  std::vector<Field> fields;
  const Field* Find(std::string_view field) const;
};

struct Schema {
  std::vector<Record> records;
  const Record* Find(std::string_view record) const;
};

bool ParseSchema(std::string_view text, const std::string& file, Schema& schema, Diagnostics& diag);

// A C++ identifier.
bool IsIdentifier(std::string_view s);

}  // namespace tablegen
