// String tables from data, plain or compressed behind "ZXML", and lookups of
// their labels with arguments that name labels too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/strings/stringtable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringTable table;
  table.AddRows(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  int n = 0;
  for (const auto& [label, text] : table.GetRows()) {
    if (++n > 32) break;
    (void)table.GetString(label, "1", "%%", label, "%" + label + "%", "%");
  }
  std::vector<TString> flash;
  table.GetFlashStrings(flash);
  return 0;
}
