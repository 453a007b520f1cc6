// The table generator on small schemas and tables: what it accepts, the
// errors it stops the build with, and the sources it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "tools/tablegen/csvreader.h"
#include "tools/tablegen/emitter.h"
#include "tools/tablegen/outputfiles.h"
#include "tools/tablegen/schema.h"
#include "tools/tablegen/tablefile.h"

namespace {

using namespace tablegen;

const char* const kSchema =
    "record Item   # a comment\n"
    "  id int\n"
    "  flag byte\n"
    "  name text\n"
    "  pos point\n"
    "  ms uint\n"
    "record Level\n"
    "  step int\n"
    "  itemCount count items\n"
    "  items ref Item\n";

Schema MakeSchema() {
  Schema schema;
  Diagnostics diag;
  EXPECT_TRUE(ParseSchema(kSchema, "records.schema", schema, diag));
  return schema;
}

// The errors of one table file, joined.
std::string TableErrors(const std::string& text) {
  Schema schema = MakeSchema();
  Table table;
  Diagnostics diag;
  ParseTable(text, "t.csv", schema, table, diag);
  std::string all;
  for (const std::string& line : diag.Lines()) all += line + "\n";
  return all;
}

std::string FindOutput(const std::vector<Output>& outputs, const std::string& path) {
  for (const Output& output : outputs)
    if (output.path == path) return output.text;
  return "<missing " + path + ">";
}

TEST(TableGenCsv, CellsQuotesCommentsAndDirectives) {
  std::vector<CsvLine> lines;
  Diagnostics diag;
  ASSERT_TRUE(ReadCsv("# comment\n@table gX Item\n\na, b ,\"c,\"\"d\"\"\"\n\"two\nlines\",x\r\n", "f.csv", lines, diag));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].directive);
  EXPECT_EQ(lines[0].text, "table gX Item");
  EXPECT_EQ(lines[0].line, 2);
  EXPECT_EQ(lines[1].cells, (std::vector<std::string>{"a", "b", "c,\"d\""}));
  EXPECT_EQ(lines[1].line, 4);
  EXPECT_EQ(lines[2].cells, (std::vector<std::string>{"two\nlines", "x"}));
  EXPECT_EQ(lines[2].line, 5);
  lines.clear();
  EXPECT_FALSE(ReadCsv("a,\"open\n", "f.csv", lines, diag));
  EXPECT_EQ(diag.Lines().back(), "f.csv:1: a quoted cell is not closed");
}

TEST(TableGenSchema, RefusesWhatItCannotGenerate) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"  id int\n", "records.schema:1: a field outside a record"},
      {"record A\n  id float\n", "records.schema:2: expected"},
      {"record A\n  id int\n  id int\n", "records.schema:3: field id is listed twice"},
      {"record A\n  r ref Missing\n  n count r\n", "refers to the unknown record Missing"},
      {"record A\n  id int\n  r ref A\n", "A.r needs exactly one count field"},
      {"record A\n  n count id\n  id int\n", "A.n counts id, which is not a ref field"},
      {"record A\n", "record A has no fields"},
  };
  for (const auto& c : cases) {
    Schema schema;
    Diagnostics diag;
    EXPECT_FALSE(ParseSchema(c.text, "records.schema", schema, diag)) << c.text;
    ASSERT_FALSE(diag.Lines().empty()) << c.text;
    EXPECT_NE(diag.Lines().front().find(c.error), std::string::npos) << diag.Lines().front();
  }
}

TEST(TableGenTable, ChecksEveryCell) {
  const std::string head = "@table gItems Item\nrow,id,flag,name,pos\n";
  EXPECT_EQ(TableErrors(head + "0,1,1,a,1 2\n1,,,,\n"), "");
  const struct {
    std::string rows;
    std::string error;
  } cases[] = {
      {"0,x,1,a,1 2\n", "t.csv:3: id: \"x\" is not a 32-bit integer"},
      {"0,2147483648,1,a,1 2\n", "is not a 32-bit integer"},
      {"0,1,256,a,1 2\n", "flag: \"256\" is not a byte (0-255)"},
      {"0,1,-1,a,1 2\n", "is not a byte"},
      {"0,1,1,a,1\n", "pos: \"1\" is not a point \"x y\""},
      {"0,1,1,a,1 2 3\n", "is not a point"},
      {"0,1,1,a\n", "t.csv:3: the row has 4 cells, the header 5"},
      {"1,1,1,a,1 2\n", "row number \"1\" where row 0 comes"},
      {"0,1,1,a,1 2\n0,1,1,a,1 2\n", "t.csv:4: row number \"0\" where row 1 comes"},
  };
  for (const auto& c : cases) EXPECT_NE(TableErrors(head + c.rows).find(c.error), std::string::npos) << c.rows;
  const std::string times = "@table gItems Item\nrow,ms\n";
  EXPECT_EQ(TableErrors(times + "0,0\n1,4294967295\n"), "");
  EXPECT_NE(TableErrors(times + "0,-1\n").find("ms: \"-1\" is not an unsigned 32-bit integer"), std::string::npos);
  EXPECT_NE(TableErrors(times + "0,4294967296\n").find("is not an unsigned 32-bit integer"), std::string::npos);
  EXPECT_NE(TableErrors("@table gItems Item\nrow,id,size\n").find("Item has no field \"size\""), std::string::npos);
  EXPECT_NE(TableErrors("@table gItems Item\nid,id\n0\n").find("column \"id\" is given twice"), std::string::npos);
  EXPECT_NE(TableErrors("@table gL Level\nitemCount\n1\n").find("generator fills"), std::string::npos);
  EXPECT_NE(TableErrors("@table gItems Thing\nid\n").find("unknown record Thing"), std::string::npos);
  EXPECT_NE(TableErrors("id\n1\n").find("rows before"), std::string::npos);
  EXPECT_NE(TableErrors("@table gItems Item\nid\n").find("table gItems has no rows"), std::string::npos);
  EXPECT_NE(TableErrors("@table 9x Item\n").find("is not a table name"), std::string::npos);
}

// Two tables of Items and a table of Levels that refers to them.
struct Fixture {
  Schema schema = MakeSchema();
  std::vector<Table> tables;
  Diagnostics diag;
  void Add(const std::string& file, const std::string& text) {
    Table table;
    ASSERT_TRUE(ParseTable(text, file, schema, table, diag)) << diag.Lines().back();
    tables.push_back(std::move(table));
  }
  bool Run(std::vector<Output>& outputs) { return Generate(tables, "game/content", outputs, diag); }
};

TEST(TableGenGenerate, DesignatedRowsHeaderAndIndex) {
  Fixture f;
  f.Add("tables/items.csv", "@table gItems Item\nrow,name,id,pos,ms\n0,\"say \"\"hi\"\"\\\",1,3 -4,4294967295\n1,é,,,\n");
  f.Add("tables/levels.csv", "@table gLevels Level\nstep,items\n0,gItems(2)\n1,-\n2,gLater(7)\n3,gItems\n");
  std::vector<Output> outputs;
  ASSERT_TRUE(f.Run(outputs));
  ASSERT_EQ(outputs.size(), 4u);
  EXPECT_NE(FindOutput(outputs, "game/content/tables.h")
                .find("extern const Item gItems[2];\nextern const Level gLevels[4];\n"),
            std::string::npos);
  const std::string items = FindOutput(outputs, "game/content/tables/items.cpp");
  EXPECT_NE(items.find("constinit const Item gItems[2] = {\n"
                       "    {.id = 1, .name = \"say \\\"hi\\\"\\\\\", .pos = {3, -4}, .ms = 4294967295u},\n"
                       "    {.name = \"\\303\\251\"},\n};\n"),
            std::string::npos)
      << items;
  const std::string levels = FindOutput(outputs, "game/content/tables/levels.cpp");
  EXPECT_NE(levels.find("    {.step = 0, .itemCount = 2, .items = gItems},\n"
                        "    {.step = 1},\n"
                        "    {.step = 2},\n"
                        "    {.step = 3, .itemCount = 2, .items = gItems},\n"),
            std::string::npos)
      << levels;
  const std::string index = FindOutput(outputs, "game/content/tableindex.cpp");
  EXPECT_NE(index.find("{\"gItems\", \"Item\", 2, gItems},"), std::string::npos);
  EXPECT_NE(index.find("{\"gLevels\", 2, \"items\", \"gLater\", 7},"), std::string::npos) << index;
}

TEST(TableGenGenerate, ReferencesMustMatch) {
  const struct {
    std::string levels;
    std::string error;
  } cases[] = {
      {"0,gItems(3)\n", "levels.csv:3: items: gItems has 2 rows, not 3"},
      {"0,gLevels(1)\n", "items: gLevels holds Level rows, not Item"},
      {"0,gLater\n", "no table is named gLater; a table still to come needs its row count, gLater(rows)"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Add("items.csv", "@table gItems Item\nid\n0\n1\n");
    f.Add("levels.csv", "@table gLevels Level\nstep,items\n" + c.levels);
    std::vector<Output> outputs;
    EXPECT_FALSE(f.Run(outputs));
    ASSERT_FALSE(f.diag.Lines().empty());
    EXPECT_NE(f.diag.Lines().back().find(c.error), std::string::npos) << f.diag.Lines().back();
  }
  Fixture twice;
  twice.Add("a.csv", "@table gItems Item\nid\n0\n");
  twice.Add("b.csv", "@table gItems Item\nid\n0\n");
  std::vector<Output> outputs;
  EXPECT_FALSE(twice.Run(outputs));
  EXPECT_NE(twice.diag.Lines().front().find("b.csv:1: table gItems is also defined in a.csv"), std::string::npos);
}

TEST(TableGenBytes, ABytesFieldTakesExactlyItsCountGroupedOrNot) {
  Schema schema;
  Diagnostics schemaDiag;
  ASSERT_TRUE(ParseSchema("record Board\n  id int\n  cells bytes 4\n", "records.schema", schema, schemaDiag));
  for (const char* bad : {"record A\n  b bytes\n", "record A\n  b bytes 0\n", "record A\n  b bytes x\n"}) {
    Schema refused;
    Diagnostics diag;
    EXPECT_FALSE(ParseSchema(bad, "records.schema", refused, diag)) << bad;
  }
  auto errors = [&schema](const std::string& rows) {
    Table table;
    Diagnostics diag;
    ParseTable("@table gBoards Board\nrow,id,cells\n" + rows, "b.csv", schema, table, diag);
    std::string all;
    for (const std::string& line : diag.Lines()) all += line + "\n";
    return all;
  };
  EXPECT_EQ(errors("0,1,1 2 / 3 4\n1,2,0 0 0 255\n"), "");
  EXPECT_NE(errors("0,1,1 2 3\n").find("cells: holds 3 bytes, not 4"), std::string::npos);
  EXPECT_NE(errors("0,1,1 2 3 4 5\n").find("holds 5 bytes, not 4"), std::string::npos);
  EXPECT_NE(errors("0,1,1 2 3 256\n").find("\"256\" is not a byte"), std::string::npos);
  std::vector<Table> tables(1);
  Diagnostics diag;
  ASSERT_TRUE(ParseTable("@table gBoards Board\nrow,id,cells\n0,7,9 8 / 7 6\n", "b.csv", schema, tables[0], diag));
  std::vector<Output> outputs;
  ASSERT_TRUE(Generate(tables, "game/content", outputs, diag));
  EXPECT_NE(FindOutput(outputs, "game/content/tables/b.cpp").find("{.id = 7, .cells = {9, 8, 7, 6}},"),
            std::string::npos);
}

TEST(TableGenOutput, UnchangedTextLeavesTheFileAlone) {
  TempDir dir;
  const std::string path = dir / "deep/folder/t.cpp";
  bool changed = false;
  ASSERT_TRUE(WriteIfChanged(path, "one", &changed));
  EXPECT_TRUE(changed);
  const auto time = std::filesystem::last_write_time(path);
  ASSERT_TRUE(WriteIfChanged(path, "one", &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(std::filesystem::last_write_time(path), time);
  ASSERT_TRUE(WriteIfChanged(path, "two", &changed));
  EXPECT_TRUE(changed);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_EQ(text, "two");
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

}  // namespace
