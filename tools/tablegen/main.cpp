// tablegen --schema <records.schema> --out <folder> --prefix <include folder> <table.csv>...
// Reads the schema and every table file, checks them, and writes the C++
// sources (see emitter.h). Errors go to stderr as "file:line: message" and
// fail the build; files whose text did not change are left alone.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tablegen/emitter.h"
#include "tools/tablegen/outputfiles.h"
#include "tools/tablegen/schema.h"
#include "tools/tablegen/tablefile.h"

using namespace tablegen;

int main(int argc, char** argv) {
  std::string schemaFile, out, prefix;
  std::vector<std::string> tableFiles;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--schema" || arg == "--out" || arg == "--prefix") && i + 1 < argc) {
      (arg == "--schema" ? schemaFile : arg == "--out" ? out : prefix) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      tableFiles.push_back(arg);
    } else {
      std::fprintf(stderr, "tablegen: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (schemaFile.empty() || out.empty() || prefix.empty()) {
    std::fprintf(stderr, "usage: tablegen --schema <file> --out <folder> --prefix <include folder> <table.csv>...\n");
    return 2;
  }

  Diagnostics diag;
  Schema schema;
  std::string text;
  if (!ReadWholeFile(schemaFile, text)) {
    std::fprintf(stderr, "%s: cannot be read\n", schemaFile.c_str());
    return 1;
  }
  ParseSchema(text, schemaFile, schema, diag);
  std::vector<Table> tables;
  if (!diag.HasErrors()) {
    for (const std::string& file : tableFiles) {
      if (!ReadWholeFile(file, text)) {
        diag.Error(file, 1, "cannot be read");
        continue;
      }
      Table table;
      if (ParseTable(text, file, schema, table, diag)) tables.push_back(std::move(table));
    }
  }
  std::vector<Output> outputs;
  if (!diag.HasErrors()) Generate(tables, prefix, outputs, diag);
  for (const std::string& line : diag.Lines()) std::fprintf(stderr, "%s\n", line.c_str());
  if (diag.HasErrors()) return 1;
  for (const Output& output : outputs) {
    const std::string path = out + "/" + output.path;
    if (!WriteIfChanged(path, output.text)) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
