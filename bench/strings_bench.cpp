// The string table read from a sheet's bytes: N rows of label and text, and
// the same with as many blank rows before them (as a sheet saved with empty
// rows has). "items_per_second" counts every row, blank or not; the time per
// row should not grow with N.
//
// Run by hand: build/bench/bench_strings
#include <benchmark/benchmark.h>

#include <string>

#include "core/strings/stringtable.h"

namespace {

std::string Sheet(int rows, bool blanks) {
  std::string text = "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n";
  if (blanks)
    for (int i = 0; i < rows; ++i) text += "<Row ss:AutoFitHeight=\"0\"/>\n";
  for (int i = 0; i < rows; ++i)
    text += "<Row ss:Height=\"12\"><Cell><Data ss:Type=\"String\">label" + std::to_string(i) +
            "</Data></Cell><Cell><Data ss:Type=\"String\">The text of row " + std::to_string(i) +
            " &amp; more</Data></Cell></Row>\n";
  return text + "</Table></Worksheet></Workbook>\n";
}

void BM_StringTableRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool blanks = state.range(1) != 0;
  const std::string sheet = Sheet(rows, blanks);
  for (auto _ : state) {
    TStringTable table;
    table.AddRows(sheet, "bench");
    benchmark::DoNotOptimize(table.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * rows * (blanks ? 2 : 1));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sheet.size()));
}
BENCHMARK(BM_StringTableRows)
    ->ArgNames({"rows", "blanks"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
