#pragma once
// Looks up what a table row refers to, whether the referenced table exists
// yet or is still to come.
#include <cstring>
#include <string>

#include "game/content/tableindex.h"

struct TableRef {
  std::string name;  // empty: no reference
  int rows = 0;
  bool built = false;
};

inline TableRef FindTableRef(const char* table, int row, const char* field, const void* data, int count) {
  TableRef ref;
  if (data) {
    for (const ContentTableInfo& info : GetContentTables())
      if (info.data == data) ref = {info.name, info.rows, true};
    if (ref.rows != count) ref.name = "count does not match the table";
    return ref;
  }
  for (const PendingTableRef& pending : GetPendingTableRefs())
    if (!std::strcmp(pending.table, table) && pending.row == row && !std::strcmp(pending.field, field))
      ref = {pending.target, pending.rows, false};
  return ref;
}
