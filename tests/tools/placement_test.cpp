// The placement of the plain findable rows: its directives on small tables,
// and the checked-in location tables being as the tool makes them.
#include "tools/placement/effectboxes.h"
#include "tools/placement/placement.h"
#include "tools/placement/picturesizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace {

using placement::PlaceTables;
using placement::TableText;

// A table of rows "row,kind,code,pos,picture" under the directives.
TableText Table(const std::string& name, const std::string& directives, const std::vector<std::string>& rows) {
  std::string text = "# A test table.\n" + directives + "@table " + name + " SceneElement\nrow,id,kind,code,pos,picture\n";
  for (size_t i = 0; i < rows.size(); ++i) text += std::to_string(i) + "," + std::to_string(i) + "," + rows[i] + "\n";
  return {name + ".csv", text};
}

// The position cell of each row, in order.
std::vector<std::string> Positions(const TableText& table) {
  std::vector<std::string> out;
  std::istringstream lines(table.text);
  std::string line;
  const std::regex row(R"(^\d+,\d+,-?\d+,-?\d+,([^,]*),)");
  std::smatch m;
  while (std::getline(lines, line))
    if (std::regex_search(line, m, row)) out.push_back(m[1]);
  return out;
}

struct Box {
  int x, y;
};
Box At(const std::string& pos) {
  std::istringstream in(pos);
  Box b{};
  in >> b.x >> b.y;
  return b;
}

TEST(Placement, PlainRowsAreSpreadClearOfTheOthersAndTheRestKeepsItsPlace) {
  std::vector<std::string> rows = {"0,-1,0 0,bg.jpg", "17,5,300 200,hs", "4,7,10 10,story", "5,-1,700 400,gui/gem"};
  for (int i = 0; i < 12; ++i) rows.push_back("4,-1,0 0,item" + std::to_string(i));
  rows.push_back("4,-1,123 45,given");
  std::vector<TableText> tables = {Table("gT1", "# @place seed=3\n# @fixed 16\n", rows)};
  const std::string before = tables[0].text;
  std::string errors;
  ASSERT_TRUE(PlaceTables(tables, errors)) << errors;
  const std::vector<std::string> pos = Positions(tables[0]);
  ASSERT_EQ(pos.size(), rows.size());
  EXPECT_EQ(pos[1], "300 200");
  EXPECT_EQ(pos[2], "10 10");
  EXPECT_EQ(pos[3], "700 400");
  EXPECT_EQ(pos[16], "123 45") << "a fixed row keeps its place";
  // Twelve objects have room enough: none overlaps another row, and all stay
  // above the strip.
  std::vector<std::pair<Box, Box>> occupied = {{{300, 200}, {96, 72}}, {{10, 10}, {72, 56}}, {{700, 400}, {72, 56}},
                                               {{123, 45}, {72, 56}}};
  for (int i = 4; i < 16; ++i) {
    const Box b = At(pos[static_cast<size_t>(i)]);
    EXPECT_LE(b.x + 72, 800);
    EXPECT_LE(b.y + 56, 510);
    for (const auto& [at, size] : occupied)
      EXPECT_TRUE(b.x + 72 <= at.x || at.x + size.x <= b.x || b.y + 56 <= at.y || at.y + size.y <= b.y)
          << "row " << i << " at " << pos[static_cast<size_t>(i)] << " overlaps one at " << at.x << " " << at.y;
    occupied.push_back({b, {72, 56}});
  }
  // The same input and seed give the same output; another seed another order.
  std::vector<TableText> again = {{"gT1.csv", before}};
  ASSERT_TRUE(PlaceTables(again, errors));
  EXPECT_EQ(again[0].text, tables[0].text);
  std::string reseeded = before;
  reseeded.replace(reseeded.find("seed=3"), 6, "seed=4");
  std::vector<TableText> other = {{"gT1.csv", reseeded}};
  ASSERT_TRUE(PlaceTables(other, errors));
  EXPECT_NE(Positions(other[0]), pos);
}

TEST(Placement, LikeCopiesAnotherVisitsRowsAndAnewPlacesThemAfresh) {
  std::vector<std::string> rows;
  for (int i = 0; i < 6; ++i) rows.push_back("4,-1,0 0,item" + std::to_string(i));
  std::vector<std::string> given = rows;
  given[2] = "4,-1,500 300,item2";
  std::vector<TableText> tables = {
      Table("gV1", "# @place seed=1\n# @fixed 2\n", given),
      Table("gV2", "# @place seed=2\n# @like gV1 all\n# @anew 2\n", rows),
  };
  std::string errors;
  ASSERT_TRUE(PlaceTables(tables, errors)) << errors;
  const std::vector<std::string> first = Positions(tables[0]), second = Positions(tables[1]);
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 2) {
      EXPECT_EQ(first[i], "500 300");
      EXPECT_NE(second[i], first[i]) << "row 2 is placed, not copied";
    } else {
      EXPECT_EQ(second[i], first[i]) << "row " << i;
    }
}

TEST(Placement, ATopKeepsThePlacedRowsBelowIt) {
  std::vector<std::string> rows;
  for (int i = 0; i < 14; ++i) rows.push_back("4,-1,0 0,item" + std::to_string(i));
  rows.push_back("4,-1,40 0,given");
  std::vector<TableText> tables = {Table("gT", "# @place seed=5 top=3\n# @fixed 14\n", rows)};
  std::string errors;
  ASSERT_TRUE(PlaceTables(tables, errors)) << errors;
  const std::vector<std::string> pos = Positions(tables[0]);
  int highest = 510;
  for (int i = 0; i < 14; ++i) highest = std::min(highest, At(pos[static_cast<size_t>(i)]).y);
  // The first row still takes the top line, just below the limit.
  EXPECT_EQ(highest, 3);
  EXPECT_EQ(pos[14], "40 0") << "a fixed row is not moved by the limit";
}

TEST(Placement, WithinKeepsEveryPlacedCornerInsideItsBoundEvenWhenCrowded) {
  // More objects than fit without overlap inside the bound: the tool must
  // still not spill past it.
  std::vector<std::string> rows;
  for (int i = 0; i < 30; ++i) rows.push_back("4,-1,0 0,item" + std::to_string(i));
  rows.push_back("4,-1,700 480,given");
  std::vector<TableText> tables = {Table("gW", "# @place seed=5\n# @within 300 200\n# @fixed 30\n", rows)};
  std::string errors;
  ASSERT_TRUE(PlaceTables(tables, errors)) << errors;
  const std::vector<std::string> pos = Positions(tables[0]);
  ASSERT_EQ(pos.size(), rows.size());
  for (size_t i = 0; i < 30; ++i) {
    const Box b = At(pos[i]);
    EXPECT_LE(b.x, 300) << "row " << i;
    EXPECT_LE(b.y, 200) << "row " << i;
  }
  EXPECT_EQ(pos[30], "700 480") << "the bound moves no fixed row";
}

// A kept-clear box is where another visit that shares the placements puts
// rows of its own: no placed row covers it, while fixed rows may.
TEST(Placement, KeepClearLeavesItsBoxFreeOfPlacedRows) {
  std::vector<std::string> rows;
  for (int i = 0; i < 20; ++i) rows.push_back("4,-1,0 0,item" + std::to_string(i));
  rows.push_back("4,-1,10 10,given");
  std::vector<TableText> tables = {
      Table("gK", "# @place seed=3\n# @keepclear 100 0 40 30\n# @keepclear 0 60 20 20\n# @fixed 20\n", rows)};
  std::string errors;
  ASSERT_TRUE(PlaceTables(tables, errors)) << errors;
  const std::vector<std::string> pos = Positions(tables[0]);
  ASSERT_EQ(pos.size(), rows.size());
  const struct {
    int x, y, w, h;
  } clear[] = {{100, 0, 40, 30}, {0, 60, 20, 20}};
  bool nearFirst = false;
  for (size_t i = 0; i < 20; ++i) {
    const Box b = At(pos[i]);
    for (const auto& c : clear)
      EXPECT_FALSE(b.x < c.x + c.w && c.x < b.x + 72 && b.y < c.y + c.h && c.y < b.y + 56) << "row " << i;
    nearFirst = nearFirst || (b.y == 0 && b.x >= 140 && b.x < 220);
  }
  EXPECT_TRUE(nearFirst) << "the top line goes on right of the first box";
  EXPECT_EQ(pos[20], "10 10");
}

// The flames a visit's effects burn with are kept clear as pictures are: those
// of the effect tables it names, run at the scene's origin, and those of its
// own effect rows, run at their points.
TEST(Placement, PlacedRowsKeepClearOfWhatTheVisitsEffectsBurnOn) {
  std::vector<std::string> rows;
  for (int i = 0; i < 20; ++i) rows.push_back("4,-1,0 0,item" + std::to_string(i));
  rows.push_back("23,-1,200 0,effects/lamp.lua");
  const TableText fires = {"gFx.csv", "@table gFx SceneEffect\nrow,id,name,active,flag2,reserved,pos,script\n"
                                      "0,1,,1,0,0 0,0 0,effects/fire.lua\n"};
  std::vector<TableText> tables = {fires, Table("gE", "# @place seed=3\n# @effects gFx\n", rows)};
  // The fire burns at its own place; the lamp just right of its row's point.
  const placement::EffectAreaOf areas = [](const std::string& script, int x, int y) {
    if (script == "effects/fire.lua") return std::vector<placement::EffectBox>{{x + 80, y, 40, 60}};
    if (script == "effects/lamp.lua") return std::vector<placement::EffectBox>{{x + 10, y, 20, 30}};
    return std::vector<placement::EffectBox>{};
  };
  std::string errors;
  ASSERT_TRUE(PlaceTables(tables, errors, {}, nullptr, areas)) << errors;
  const std::vector<std::string> pos = Positions(tables[1]);
  ASSERT_EQ(pos.size(), rows.size());
  const struct {
    int x, y, w, h;
  } burning[] = {{80, 0, 40, 60}, {210, 0, 20, 30}};
  bool corner = false;
  for (size_t i = 0; i < 20; ++i) {
    const Box b = At(pos[i]);
    for (const auto& f : burning)
      EXPECT_FALSE(b.x < f.x + f.w && f.x < b.x + 72 && b.y < f.y + f.h && f.y < b.y + 56) << "row " << i;
    corner = corner || (b.x == 0 && b.y == 0);
  }
  EXPECT_TRUE(corner) << "the top line starts left of the fire";

  std::vector<TableText> wrong = {fires, Table("gE", "# @place seed=3\n# @effects gE\n", rows)};
  EXPECT_FALSE(PlaceTables(wrong, errors, {}, nullptr, areas));
  EXPECT_NE(errors.find("gE.csv:3: @effects names gE, which is no effect table given"), std::string::npos) << errors;
}

// Rows take the sizes the pictures are made in: a large overlay is kept
// clear of, and a small object packs closer than the default size would.
TEST(Placement, RowsTakeTheirPicturesSizes) {
  std::vector<std::string> rows = {"3,-1,0 0,shine"};
  for (int i = 0; i < 10; ++i) rows.push_back("4,-1,0 0,item" + std::to_string(i));
  std::vector<TableText> tables = {Table("gS", "# @place seed=2\n", rows)};
  const placement::SizeOf sizes = [](const std::string& picture) -> std::optional<placement::PictureSize> {
    if (picture == "shine") return placement::PictureSize{400, 300};
    return placement::PictureSize{40, 20};
  };
  std::string errors;
  ASSERT_TRUE(PlaceTables(tables, errors, sizes)) << errors;
  const std::vector<std::string> pos = Positions(tables[0]);
  for (size_t i = 1; i < pos.size(); ++i) {
    const Box b = At(pos[i]);
    EXPECT_TRUE(b.x >= 400 || b.y >= 300) << "row " << i << " at " << pos[i] << " lies under the overlay";
    if (i > 1) {
      EXPECT_EQ(b.y, At(pos[1]).y) << "ten 40-pixel objects fill one line right of it";
    }
  }
}

// @samepicture copies by picture where the visits number their rows apart;
// @clearof keeps the placed rows off another visit's own rows, and a row
// that visit copies from here also off what it copies from elsewhere; a row
// placed anew never lands where the visit it is copied from has it.
TEST(Placement, VisitsThatShareTheirPlacesKeepClearOfEachOthersRows) {
  std::vector<std::string> first, second, third;
  for (int i = 0; i < 8; ++i) first.push_back("4,-1,0 0,item" + std::to_string(i));
  // The second visit numbers the same pictures the other way round and has
  // a hotspot of its own at the top left, where the first would start.
  for (int i = 7; i >= 0; --i) second.push_back("4,-1,0 0,item" + std::to_string(i));
  second.push_back("17,5,0 0,hs");
  // The third copies rows 1-7 from the first and row 0 from the second.
  for (int i = 0; i < 8; ++i) third.push_back("4,-1,0 0,item" + std::to_string(i));
  std::vector<TableText> tables = {
      Table("gV1", "# @place seed=1\n# @clearof gV2 gV3\n", first),
      Table("gV2", "# @place seed=2\n# @samepicture gV1 1-7\n# @clearof gV3\n", second),
      Table("gV3", "# @place seed=3\n# @like gV1 1-7\n# @like gV2 0\n", third),
  };
  std::string errors;
  ASSERT_TRUE(PlaceTables(tables, errors)) << errors;
  const std::vector<std::string> one = Positions(tables[0]), two = Positions(tables[1]), three = Positions(tables[2]);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(two[static_cast<size_t>(i)], one[static_cast<size_t>(7 - i)]) << "row " << i;
  EXPECT_NE(two[0], one[7]) << "the second visit's own placed row moves";
  EXPECT_EQ(two[8], "0 0");
  for (int i = 0; i < 8; ++i) {
    const Box b = At(one[static_cast<size_t>(i)]);
    EXPECT_TRUE(b.x >= 96 || b.y >= 72) << "row " << i << " of the first visit lies under the second's hotspot";
  }
  // The third visit's row 0, from the second, lies clear of its rows from the first.
  const Box zero = At(three[0]);
  EXPECT_EQ(three[0], two[0]);
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(three[static_cast<size_t>(i)], one[static_cast<size_t>(i)]);
    const Box b = At(three[static_cast<size_t>(i)]);
    EXPECT_TRUE(b.x + 72 <= zero.x || zero.x + 72 <= b.x || b.y + 56 <= zero.y || zero.y + 56 <= b.y) << i;
  }
}

TEST(Placement, BadDirectivesAndRowsAreReportedWithTheirLine) {
  const struct {
    std::string directives;
    std::vector<std::string> rows;
    std::string message;
  } cases[] = {
      {"# @place seed=x\n", {"4,-1,0 0,a"}, "gB.csv:2: @place wants \"seed=<n>\""},
      {"# @place seed=1 top=500\n", {"4,-1,0 0,a"}, "gB.csv:2: @place wants \"seed=<n>\" and maybe \"top=<y>\""},
      {"# @place seed=1 top=\n", {"4,-1,0 0,a"}, "gB.csv:2: @place wants"},
      {"# @fixed 0\n", {"4,-1,0 0,a"}, "gB.csv:2: @fixed before @place"},
      {"# @place seed=1\n# @fixed 0-\n", {"4,-1,0 0,a"}, "gB.csv:3: \"0-\" is neither a row nor a range"},
      {"# @place seed=1\n# @anew 5-2\n", {"4,-1,0 0,a"}, "gB.csv:3: the range \"5-2\" is empty"},
      {"# @place seed=1\n# @fixed 0\n", {"17,3,0 0,hs"}, "gB.csv:3: row 0 is no plain findable row"},
      {"# @place seed=1\n# @like gNone all\n", {"4,-1,0 0,a"}, "gB.csv:6: row 0 is like gNone, which is no table"},
      {"# @within 10 10\n", {"4,-1,0 0,a"}, "gB.csv:2: @within before @place"},
      {"# @place seed=1\n# @within 10\n", {"4,-1,0 0,a"}, "gB.csv:3: @within wants"},
      {"# @place seed=1\n# @within 800 0\n", {"4,-1,0 0,a"}, "gB.csv:3: @within wants"},
      {"# @keepclear 0 0 8 8\n", {"4,-1,0 0,a"}, "gB.csv:2: @keepclear before @place"},
      {"# @place seed=1\n# @keepclear 0 0 8\n", {"4,-1,0 0,a"}, "gB.csv:3: @keepclear wants"},
      {"# @place seed=1\n# @keepclear 790 0 20 8\n", {"4,-1,0 0,a"}, "gB.csv:3: @keepclear wants"},
      {"# @place seed=1\n# @shuffle\n", {"4,-1,0 0,a"}, "gB.csv:3: unknown directive @shuffle"},
      {"# @clearof gB\n", {"4,-1,0 0,a"}, "gB.csv:2: @clearof before @place"},
      {"# @place seed=1\n# @clearof gNone\n", {"4,-1,0 0,a"}, "gB.csv:1: @clearof names gNone, which is no table given"},
      {"# @place seed=1\n# @samepicture gNone 0\n", {"4,-1,0 0,a"}, "gB.csv:6: row 0 is like gNone, which is no table"},
      {"# @place seed=1\n", {"4,-1,12,a"}, "gB.csv:5: the position \"12\" is not \"x y\""},
      {"# @place seed=1\n", {"four,-1,0 0,a"}, "gB.csv:5: a row without a number in row, kind or code"},
  };
  for (const auto& c : cases) {
    std::vector<TableText> tables = {Table("gB", c.directives, c.rows)};
    const std::string before = tables[0].text;
    std::string errors;
    EXPECT_FALSE(PlaceTables(tables, errors)) << c.directives;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(tables[0].text, before) << "nothing is written on an error";
  }
}

// The element tables with an @place line, by location in visit order, are
// as the tool makes them on the build's pictures: nobody hand-placed a row or
// forgot to run it after a size changed.
TEST(Placement, TheCheckedInLocationTablesAreAsPlaced) {
  std::map<std::string, std::vector<TableText>> locations;
  // Every location is placed with every effect table beside it, for the ones
  // its @effects lines name.
  std::vector<TableText> effects;
  for (const auto& entry : std::filesystem::directory_iterator(QZ_TABLES_DIR)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("hoeffects_", 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    effects.push_back({file, text.str()});
  }
  for (const auto& entry : std::filesystem::directory_iterator(QZ_TABLES_DIR)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("hoelements_", 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().find("\n# @place ") == std::string::npos && text.str().rfind("# @place ", 0) != 0) continue;
    const std::string stem = entry.path().stem().string();
    locations[stem.substr(0, stem.size() - 1)].push_back({file, text.str()});
  }
  const placement::EffectAreaOf measured = placement::BuiltEffectBoxes(QZ_DATA_DIR);
  for (auto& [location, tables] : locations) {
    std::sort(tables.begin(), tables.end(), [](const TableText& a, const TableText& b) { return a.path < b.path; });
    std::vector<TableText> placed = effects;
    placed.insert(placed.end(), tables.begin(), tables.end());
    std::string errors;
    ASSERT_TRUE(PlaceTables(placed, errors, placement::BuiltPictureSizes(QZ_DATA_DIR), nullptr, measured))
        << location << ": " << errors;
    for (size_t i = 0; i < tables.size(); ++i)
      EXPECT_EQ(placed[effects.size() + i].text, tables[i].text)
          << tables[i].path << " is stale: run qzplace --data build/data on " << location << " and its effect tables";
  }
}

}  // namespace
