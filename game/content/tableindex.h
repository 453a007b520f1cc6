#pragma once
// The index of every generated content table, and the references to tables
// that are still to come: a stage may name a table (with its row count) before
// the table exists; it then has no table and count 0 until the table's file
// is added. Tests and build tools walk these; the game reads its tables by name.
#include <cstdint>
#include <span>

struct ContentTableInfo {
  const char* name;
  const char* record;  // the record type's name
  int32_t rows;
  const void* data;
};

struct PendingTableRef {
  const char* table;  // the table holding the reference
  int32_t row;
  const char* field;
  const char* target;  // the table named, not built yet
  int32_t rows;        // the row count it is to have
};

std::span<const ContentTableInfo> GetContentTables();
std::span<const PendingTableRef> GetPendingTableRefs();
