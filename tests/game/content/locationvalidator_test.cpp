// The rules every location's tables keep, checked by the validator: the
// game's own tables keep each of them, and a small location broken one way
// at a time is caught by the rule it breaks.
#include "game/content/locationvalidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/content/tables.h"

namespace {

// Keeps the findings that begin with the claim in brackets. rfind from position 0 can match at the
// very start and nowhere else, and the closing bracket keeps a claim from matching a longer one
// that begins the same way.
std::vector<std::string> Tagged(const std::vector<std::string>& findings, const std::string& claim) {
  std::vector<std::string> out;
  for (const std::string& finding : findings)
    if (finding.rfind("[" + claim + "]", 0) == 0) out.push_back(finding);
  return out;
}

TEST(LocationValidator, TheGameTablesKeepEveryClaim) {
  const std::vector<std::string> findings = ValidateLocationTables(GetGameLocationTables());
  const char* claims[] = {"stage", "kinds", "ids",   "ranges", "names", "files", "gems",  "limits", "silhouettes",
                          "effects", "ambients", "draws", "items", "totals", "starts", "story", "pool"};
  // Compared claim by claim, so a failure names the claim and prints its findings.
  for (const char* claim : claims) EXPECT_EQ(Tagged(findings, claim), std::vector<std::string>{}) << claim;
  EXPECT_EQ(std::size(gLocations), 13u);
  // Each location is played three times, its visits in story order.
  for (const LocationRecord& location : gLocations) {
    std::vector<int32_t> visits, stages;
    // The visits are taken in table order and not sorted, so the comparison with 1, 2, 3 checks
    // their order as well as their number.
    for (const LocationVisit& visit : gLocationVisits)
      if (std::string(visit.location) == location.word) {
        visits.push_back(visit.visit);
        stages.push_back(visit.stage);
      }
    EXPECT_EQ(visits, (std::vector<int32_t>{1, 2, 3})) << location.word;
    EXPECT_TRUE(std::is_sorted(stages.begin(), stages.end())) << location.word;
  }
}

// One location of two visits of one stage name, keeping every claim: a word
// visit with 18 find ids, a hotspot and the item it takes, and a silhouette
// visit with 18 find ids of which the first visit's draws take 15 at most.
struct Fixture {
  // The first visit has 55 rows: 0 the background, 1 to 50 the words, 51 the key, 52 the hotspot,
  // 53 and 54 the gems. The cases therefore reach the hotspot as size() - 3 and the key as size()
  // - 4.
  std::vector<SceneElement> first, second;
  std::vector<SceneEffect> effects{SceneEffect{1, "", 1, 0, {}, {}, "effects/x.lua"}};
  std::vector<AmbientSound> ambients{AmbientSound{0, 1, 0, -1, -1, -1, "051"}};
  std::vector<StageRecord> stages;
  // Row 0 is blank and row 1 is the key, so a code of 1 names an item and a code of 0 names none.
  std::vector<InventoryItemRecord> inventory{{0, "", "", -1}, {1, "hs_t1_key", "ho_t/ho_t_inv_key", -1}};
  std::vector<LocationRecord> locations{
      LocationRecord{"t", 500, "ho_t", "ho_t", "t_", "t", "ho_t_", 0, TPoint(0, 0)}};
  std::vector<LocationVisit> visits;
  LocationTableSet set;
  // Makes Set point the first stage at the second visit's rows while the visit keeps its own, so
  // that the two disagree.
  bool firstStageElsewhere = false;
  // The key comes from a stage of step 0 of another place, and a colour
  // game may open step 1, before the visits' steps 2 and 3.
  bool keyElsewhere = false, colourBetween = false;
  std::vector<SceneElement> keyRows;

  static SceneElement Item(int32_t id, const std::string& word) {
    // A deque leaves its strings where they are when more are pushed, while a vector might move
    // them and leave the pointers of earlier rows dangling. It is static, so the texts outlive the
    // fixture that asked for them.
    static std::deque<std::string> texts;  // the rows point into it
    texts.push_back("t_" + word);
    const char* name = texts.back().c_str();
    texts.push_back("ho_t/ho_t_" + word);
    SceneElement e;
    e.id = id;
    e.kind = kElemItem;
    e.name = name;
    e.picture = texts.back().c_str();
    e.pos = TPoint(10 * id, 10);
    e.visibleAtStart = e.interactive = 1;
    return e;
  }
  static std::vector<SceneElement> Visit(bool story, int words, int firstWord) {
    std::vector<SceneElement> rows;
    SceneElement bg;
    bg.kind = kElemBackground;
    bg.picture = "ho_t/ho_t_bg.jpg";
    bg.interactive = 0;
    rows.push_back(bg);
    // The id is the number of rows so far, which is the index the new row gets; the key, the
    // hotspot and the gems below follow the same rule.
    for (int w = 0; w < words; ++w) rows.push_back(Item(static_cast<int32_t>(rows.size()), "w" + std::to_string(firstWord + w)));
    if (story) {
      SceneElement key = Item(static_cast<int32_t>(rows.size()), "key");
      // Code 1 is the key's row in the inventory, and the hotspot below takes the same code. That
      // pairing is what the items claim looks for.
      key.code = 1;
      key.flag = 1;
      rows.push_back(key);
      SceneElement hotspot;
      hotspot.id = static_cast<int32_t>(rows.size());
      hotspot.kind = kElemHotspot;
      hotspot.code = 1;
      hotspot.name = "hs_t1_box";
      hotspot.picture = "ho_t/ho_t_hot_box";
      hotspot.sound = "069";
      hotspot.visibleAtStart = hotspot.interactive = 1;
      rows.push_back(hotspot);
    }
    // The gems come last because under the fixture's rules the table has to end with them; cases
    // that add rows insert them before these two.
    for (int g = 0; g < 2; ++g) {
      SceneElement gem;
      gem.id = static_cast<int32_t>(rows.size());
      gem.kind = kElemGem;
      gem.name = "gem";
      gem.picture = "gui/gem";
      gem.pos = TPoint(700, 100 * g);
      gem.visibleAtStart = gem.interactive = 1;
      rows.push_back(gem);
    }
    return rows;
  }

  Fixture() {
    // The first visit uses the words w0 to w49 and the second w34 to w83, so w34 to w49 are in
    // both.
    first = Visit(true, 50, 0);
    second = Visit(false, 50, 34);  // shares 16 words with the first
  }
  // The set over the rows as they are now.
  const LocationTableSet& Set() {
    // Builds stages, visits and set afresh from the rows. It has to run after a case has made its
    // changes, since pointers and counts are taken here and a later insert would leave them stale.
    stages.assign(2, StageRecord{});
    // How many stages stand ahead of the two visits. With both flags set it is 2, so the visits
    // get stages 2 and 3 and steps 3 and 4. colourBetween needs keyElsewhere, because the colour
    // stage is inserted within that branch.
    const int before = (keyElsewhere ? 1 : 0) + (colourBetween ? 1 : 0);
    auto point = [&](StageRecord& stage, int step, int kind, const std::vector<SceneElement>& rows) {
      stage.step = step;
      stage.kind = kind;
      stage.name = "ho_t";
      stage.findCount = 16;
      stage.mapLocation = 500;
      stage.elementCount = static_cast<int32_t>(rows.size());
      stage.elements = rows.data();
      stage.effectCount = 1;
      stage.effects = effects.data();
      stage.ambientCount = static_cast<int32_t>(ambients.size());
      stage.ambients = ambients.data();
    };
    // The two visits' stages are filled at 0 and 1 and move back when the others are put in front
    // of them below.
    point(stages[0], 1 + before, kStageHOWordList, first);
    point(stages[1], 2 + before, kStageHOShapes, second);
    if (firstStageElsewhere) stages[0].elements = second.data();
    if (keyElsewhere) {
      SceneElement& key = first[first.size() - 4];
      // The key is copied before its code and flag are cleared, so the other stage hands out the
      // item while the first visit keeps a plain row in its place.
      keyRows = {key};
      key.code = -1;
      key.flag = 0;
      StageRecord keyStage;
      keyStage.step = 0;
      keyStage.kind = kStageHOWordList;
      keyStage.name = "ho_k";
      keyStage.elementCount = 1;
      keyStage.elements = keyRows.data();
      StageRecord colour;
      colour.step = 1;
      colour.kind = kStageMGColor;
      // The colour stage goes in first and the key's stage then in front of it, which gives the
      // order key, colour, visits.
      if (colourBetween) stages.insert(stages.begin(), colour);
      stages.insert(stages.begin(), keyStage);
    }
    visits.clear();
    for (int v = 0; v < 2; ++v) {
      const std::vector<SceneElement>& rows = v == 0 ? first : second;
      LocationVisit visit;
      visit.location = "t";
      visit.visit = v + 1;
      visit.stage = v + before;
      visit.step = v + 1 + before;
      // Read from the stage table once the front stages are in, so that the index already means
      // the shifted place.
      visit.stageKind = stages[static_cast<size_t>(visit.stage)].kind;
      visit.elementCount = static_cast<int32_t>(rows.size());
      visit.elements = rows.data();
      visit.effectCount = 1;
      visit.effects = effects.data();
      visit.ambientCount = static_cast<int32_t>(ambients.size());
      visit.ambients = ambients.data();
      for (const SceneElement& row : rows) {
        visit.backgrounds += row.kind == kElemBackground;
        visit.items += row.kind == kElemItem;
        visit.gems += row.kind == kElemGem;
        visit.hotspots += row.kind == kElemHotspot;
        visit.waters += row.kind == kElemWater;
      }
      visits.push_back(visit);
    }
    // Handed over last, when the vectors above have stopped growing.
    set.locations = locations;
    set.visits = visits;
    set.stages = stages;
    set.inventory = inventory;
    // The first number follows the rows, 55 + 53 = 108 for the unchanged fixture. The others are
    // fixed for that fixture and do not follow a case's changes.
    set.totals = LocationTotals{static_cast<int>(first.size() + second.size()), 101, 100, 101, 1, 0, 2, 2, 1, 1};
    return set;
  }
};

TEST(LocationValidator, ABrokenLocationIsCaughtByTheRuleItBreaks) {
  {
    Fixture sound;
    EXPECT_EQ(ValidateLocationTables(sound.Set()), std::vector<std::string>{}) << "the fixture keeps every rule";
  }
  const struct {
    const char* what;
    std::function<void(Fixture&)> breakIt;
    const char* finding;
  } cases[] = {
      {"an id that is not its row", [](Fixture& t) { t.first[3].id = 4; }, "[ids] gHOElements_t1 row 3: id 4"},
      {"a stage pointing elsewhere", [](Fixture& t) { t.firstStageElsewhere = true; }, "[stage] gHOElements_t1"},
      {"more than 120 rows",
       [](Fixture& t) {
         while (t.first.size() < 121) t.first.insert(t.first.end() - 2, Fixture::Item(0, "more"));
         // The inserted rows came with id 0, so the ids are set right again and the ids claim does
         // not add findings of its own.
         for (size_t i = 0; i < t.first.size(); ++i) t.first[i].id = static_cast<int32_t>(i);
       },
       "[limits] gHOElements_t1: 121 rows"},
      {"the last row no gem", [](Fixture& t) { std::swap(t.first[1], t.first.back()); }, "[gems] gHOElements_t1"},
      {"a flag on a plain item", [](Fixture& t) { t.first[2].flag = 1; }, "[ranges] gHOElements_t1 row 2: flag 1"},
      {"a plain item that never shows", [](Fixture& t) { t.first[2].visibleAtStart = 0; }, "never shows"},
      {"a position past the screen", [](Fixture& t) { t.first[2].pos = TPoint(780, 0); }, "position 780 0"},
      {"a group out of range", [](Fixture& t) { t.first[2].group = 7; }, "group 7"},
      {"a picture outside the folder", [](Fixture& t) { t.first[2].picture = "ho_x/ho_t_w1"; }, "[files]"},
      {"a find id without the prefix", [](Fixture& t) { t.first[2].name = "x_w1"; }, "[names] gHOElements_t1 row 2"},
      {"a bad hotspot name", [](Fixture& t) { t.first[t.first.size() - 3].name = "hs_t_box"; }, "hotspot name"},
      {"a bad name on a close-up",
       [](Fixture& t) { t.first[2].kind = kElemHotspotState; t.first[2].name = "hs_t_pot"; }, "row 2: hotspot name"},
      {"a name on a background", [](Fixture& t) { t.first[0].name = "t_bg"; }, "[names] gHOElements_t1 row 0"},
      {"a hotspot in a silhouette visit",
       [](Fixture& t) { t.second[5].kind = kElemHotspot; t.second[5].name = "hs_t1_x"; }, "[silhouettes]"},
      {"an item found nowhere before its hotspot", [](Fixture& t) { t.first[t.first.size() - 4].code = -1; t.first[t.first.size() - 4].flag = 0; },
       "[items] gHOElements_t1 row 52: item 1 is found nowhere"},
      // The key is still found in the visit, but its hotspot takes no item.
      {"a hotspot that takes a code no item has", [](Fixture& t) { t.first[t.first.size() - 3].code = 1101; },
       "[items] gHOElements_t1 row 52: hotspot code 1101 names no item of the game"},
      {"a hotspot that takes an empty inventory row", [](Fixture& t) { t.first[t.first.size() - 3].code = 0; },
       "[items] gHOElements_t1 row 52: hotspot code 0 names no item of the game"},
      {"too few find ids left after the first visit's draws",
       [](Fixture& t) {
         // 30 find ids, all the first visit's, over more than 40 rows.
         t.second = Fixture::Visit(false, 30, 20);
         // Copies of one row raise the number of rows to 43 without adding a find id. The 30 ids
         // less the 15 that the first visit may take leave the 15 of the finding, one short of the
         // 16 to find.
         for (int i = 0; i < 10; ++i) t.second.insert(t.second.end() - 2, t.second[1]);
         for (size_t i = 0; i < t.second.size(); ++i) t.second[i].id = static_cast<int32_t>(i);
       },
       "[draws] gHOElements_t2: 15 find ids left"},
      {"a silent ambient row", [](Fixture& t) { t.ambients[0].loop = 0; }, "[ambients]"},
      {"an effect row out of place", [](Fixture& t) { t.effects[0].pos = TPoint(400, 300); }, "[effects]"},
      {"a sound that is no id", [](Fixture& t) { t.first[2].sound = "clang"; }, "sound \"clang\""},
      {"a kind no table uses", [](Fixture& t) { t.first[2].kind = kElemPiece; }, "[kinds]"},
  };
  for (const auto& c : cases) {
    Fixture broken;
    c.breakIt(broken);
    const LocationTableSet& set = broken.Set();
    const std::vector<std::string> findings = ValidateLocationTables(set);
    std::string all;
    for (const std::string& line : findings) all += line + "\n";
    // Looks for the text anywhere in the findings, because one change may break further rules as
    // well, and some cases give just a part of the line.
    EXPECT_NE(all.find(c.finding), std::string::npos) << c.what << ":\n" << all;
  }
  // A silent ambient row is kept where it is a known oddity of the location.
  Fixture silent;
  silent.ambients[0].loop = 0;
  silent.Set();
  // Set on the finished set and checked through silent.set, with the location's word as the entry.
  silent.set.oddities.silentAmbients = {"t"};
  EXPECT_EQ(Tagged(ValidateLocationTables(silent.set), "ambients"), std::vector<std::string>{});
  // A hotspot bearing another location's name is kept where it is known to
  // share that location's remark; a board's hotspot bears the boards' hint.
  const struct {
    const char* name;
    int32_t code;
    bool listed;
    // How many findings of the names claim the pair of name and code must give.
    size_t findings;
  } names[] = {{"hs_x2_crate", 1, false, 1},           {"hs_x2_crate", 1, true, 0},
               {"hs_palacehall1_ornament", 1020, false, 0}, {"hs_palacehall1_ornament", 1, false, 1},
               {"hs_palacehall1_ornament", 1015, false, 1}};
  for (const auto& n : names) {
    Fixture borrowed;
    // A reference into the rows, so name and code are changed in place before Set takes its
    // pointers.
    SceneElement& hotspot = borrowed.first[borrowed.first.size() - 3];
    hotspot.name = n.name;
    hotspot.code = n.code;
    borrowed.Set();
    if (n.listed) borrowed.set.oddities.borrowedHotspots = {n.name};
    // Counts the names claim alone, since a code such as 1020 or 1015 is also looked at by other
    // rules.
    EXPECT_EQ(Tagged(ValidateLocationTables(borrowed.set), "names").size(), n.findings) << n.name << " code " << n.code;
  }
}

TEST(LocationValidator, AnItemKeptInTheBarUntilItsStepButNotPastAColourGame) {
  Fixture kept;
  // The first visit's hotspot still takes item 1, but the item now comes from the stage of step 0
  // and has to stay in the bar until then.
  kept.keyElsewhere = true;
  EXPECT_EQ(Tagged(ValidateLocationTables(kept.Set()), "items"), std::vector<std::string>{});
  Fixture lost;
  // The colour stage stands at index 1 between the key's stage and the first visit, which moves to
  // step 3; both numbers appear in the finding.
  lost.keyElsewhere = lost.colourBetween = true;
  EXPECT_EQ(Tagged(ValidateLocationTables(lost.Set()), "items"),
            std::vector<std::string>{"[items] gHOElements_t1 row 52: item 1 leaves the bar at stage 1 before step 3"});
}

// The later locations' claims: the fixture's location keeps rules 2 and its
// word visit names its story rows, its pool and its start states.
struct LaterFixture : Fixture {
  LaterFixture() {
    locations[0].rules = 2;
    // A water row that slides down from above the screen.
    SceneElement water;
    water.id = 1;
    water.kind = kElemWater;
    water.picture = "ho_t/ho_t_water";
    water.interactive = 0;
    water.pos = TPoint(0, -236);
    water.speed = TPoint(0, 30);
    // Put behind the background, it moves the rest down by one: the key is now row 52, the hotspot
    // 53 and the gems 54 and 55. Hence the ids are written again.
    first.insert(first.begin() + 1, water);
    for (size_t i = 0; i < first.size(); ++i) first[i].id = static_cast<int32_t>(i);
  }
  const LocationTableSet& Claims(const char* starts = "2:52 4:53", int32_t storyFirst = 52, int32_t storyLast = 53,
                                 int32_t pool = 50) {
    // Comes first because Set makes the visits anew and would wipe the claims written below. The
    // default reads as state 2 for row 52, the key, and state 4 for row 53, the hotspot; the pool
    // of 50 is the words w0 to w49.
    Set();
    visits[0].startStates = starts;
    visits[0].storyFirst = storyFirst;
    visits[0].storyLast = storyLast;
    visits[0].poolIds = pool;
    set.totals = LocationTotals{};  // these rules claim no totals
    return set;
  }
};

// A hotspot whose sub-code names an item group takes any item of it: its
// own code need be found nowhere when its visit hands out such an item.
TEST(LocationValidator, AHotspotTakingAGroupNeedsAnItemOfThatGroupFound) {
  for (const int32_t keyGroup : {6, -1}) {
    LaterFixture t;
    // With group 6 the key, which the visit itself hands out, satisfies the hotspot whose sub-code
    // is 6; with -1 it belongs to no such group and the hotspot is left without an item.
    t.inventory[1].group = keyGroup;
    // The hotspot's own item, found nowhere.
    t.inventory.push_back({2, "hs_t1_lid", "ho_t/ho_t_inv_lid", -1});
    SceneElement& hotspot = t.first[t.first.size() - 3];
    // Stops here if the row layout ever changes, since the lines below would otherwise alter some
    // other row.
    ASSERT_EQ(hotspot.kind, kElemHotspot);
    hotspot.code = 2;
    hotspot.subCode = 6;
    const std::vector<std::string> items = Tagged(ValidateLocationTables(t.Claims()), "items");
    if (keyGroup == 6) {
      EXPECT_EQ(items, std::vector<std::string>{});
    } else {
      EXPECT_EQ(items, std::vector<std::string>{"[items] gHOElements_t1 row 53: item 2 is found nowhere up to step 1"});
    }
  }
}

TEST(LocationValidator, TheLaterLocationsClaimsCatchABrokenVisit) {
  {
    LaterFixture sound;
    EXPECT_EQ(ValidateLocationTables(sound.Claims()), std::vector<std::string>{}) << "the fixture keeps every rule";
  }
  const struct {
    const char* what;
    // Returns the set itself because the claims are arguments of Claims and not fields a case
    // could change beforehand. The lambdas say auto& so that they hand back the fixture's own set
    // and not a copy that is gone after the call.
    std::function<const LocationTableSet&(LaterFixture&)> breakIt;
    const char* finding;
  } cases[] = {
      {"a start state the rows do not give", [](LaterFixture& t) -> auto& { return t.Claims("2:52 5:53"); },
       "[starts] gHOElements_t1 row 53: a new game gives state 4, the visit says 5"},
      {"a row left out of the start states", [](LaterFixture& t) -> auto& { return t.Claims("2:52"); },
       "[starts] gHOElements_t1 row 53: a new game gives state 4, the visit says 0"},
      {"start states that do not read", [](LaterFixture& t) -> auto& { return t.Claims("2:52 4:"); }, "do not read"},
      {"a row named twice", [](LaterFixture& t) -> auto& { return t.Claims("2:52 4:52-53"); }, "do not read"},
      {"a row past the table", [](LaterFixture& t) -> auto& { return t.Claims("2:52 4:53,99"); }, "do not read"},
      {"a hotspot outside the story rows", [](LaterFixture& t) -> auto& { return t.Claims("2:52 4:53", 52, 52); },
       "[story] gHOElements_t1 row 53: a story row outside the story rows"},
      {"a plain item among the story rows", [](LaterFixture& t) -> auto& { return t.Claims("2:52 4:53", 51, 53); },
       "[story] gHOElements_t1 row 51: a plain row among the story rows"},
      {"a pool of another size", [](LaterFixture& t) -> auto& { return t.Claims("2:52 4:53", 52, 53, 49); },
       "[pool] gHOElements_t1: 50 distinct find ids among the plain items, not 49"},
      {"water that stands still",
       [](LaterFixture& t) -> auto& {
         // The water is row 1; with no speed in x or y it breaks the rule that water has to move.
         t.first[1].speed = TPoint();
         return t.Claims();
       },
       "[ranges] gHOElements_t1 row 1: water that does not move"},
      {"a sub-code on an item",
       [](LaterFixture& t) -> auto& {
         t.first[2].subCode = 8;
         return t.Claims();
       },
       "[ranges] gHOElements_t1 row 2: sub-code 8"},
  };
  for (const auto& c : cases) {
    LaterFixture broken;
    // The set refers to the fixture's rows, so the fixture lives in the loop body, beyond this
    // call.
    const std::vector<std::string> findings = ValidateLocationTables(c.breakIt(broken));
    std::string all;
    for (const std::string& line : findings) all += line + "\n";
    EXPECT_NE(all.find(c.finding), std::string::npos) << c.what << ":\n" << all;
  }
  // What the later rules allow: gems before later rows, a scale hotspot's
  // sub-code; the earlier rules refuse moving water.
  LaterFixture allowed;
  // Swaps the first word with the last gem, so a gem stands early and a plain item ends the table.
  // The two ids are then set back to their rows, which leaves the order as the one thing changed.
  std::swap(allowed.first[2], allowed.first[allowed.first.size() - 1]);
  allowed.first[2].id = 2;
  allowed.first.back().id = static_cast<int32_t>(allowed.first.size() - 1);
  // Row 53 is the hotspot. The same sub-code on a plain item is a finding in the cases above.
  allowed.first[53].subCode = 8;
  EXPECT_EQ(Tagged(ValidateLocationTables(allowed.Claims()), "gems"), std::vector<std::string>{});
  // Uses the set that the line above has built; another call of Set would drop the claims.
  EXPECT_EQ(Tagged(ValidateLocationTables(allowed.set), "ranges"), std::vector<std::string>{});
  LaterFixture earlier;
  earlier.locations[0].rules = 1;
  // The rows are those of the later fixture, so its moving water is there to be refused once the
  // location's rules are 1.
  EXPECT_NE(Tagged(ValidateLocationTables(earlier.Set()), "ranges"), std::vector<std::string>{});
}

}  // namespace
