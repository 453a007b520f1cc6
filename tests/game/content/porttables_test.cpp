// The port's tables: what its own rows claim beyond the rules every
// location's tables keep: one pool in three visits, the second standing as
// the first and the third keeping only its 23 rows in place, the story rows
// that share a point or a picture, and what a new game starts and picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "tests/game/content/scenerowtesting.h"

namespace {

struct Visit {
  int number;
  int stage;
  std::span<const SceneElement> rows;
};
const Visit kVisits[] = {{1, 56, gHOElements_port1}, {2, 61, gHOElements_port2}, {3, 67, gHOElements_port3}};
const Visit& kFirst = kVisits[0];
const Visit& kSecond = kVisits[1];
const Visit& kThird = kVisits[2];
constexpr int kPoolFirst = 3, kPoolLast = 82, kOrnament = 28;
// The rows the third visit keeps where the earlier visits have them.
const std::set<int> kKeptInThird = {3, 5, 17, 18, 19, 20, 22, 23, 25, 27, 37, 39, 44, 45, 54, 55, 56, 57, 58, 59, 63, 67, 68};

std::string Where(const Visit& v, size_t row) {
  return "visit " + std::to_string(v.number) + " row " + std::to_string(row) + " " + v.rows[row].name;
}
bool IsPool(int r) { return r >= kPoolFirst && r <= kPoolLast && r != kOrnament; }

TEST(PortTables, OnePoolInThreeVisitsWhosePicturesFollowTheFindIdButThirteen) {
  // Rows whose picture is not "ho_port/ho_port_" and the find id's word.
  const std::set<int> numbered = {6, 7, 8, 9, 10, 11, 12, 21, 22, 32, 33, 65, 66};
  std::map<std::string, std::vector<int>> rowsOfId;
  std::set<int> exceptions;
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement& e = kFirst.rows[r];
    SCOPED_TRACE(Where(kFirst, static_cast<size_t>(r)));
    for (const Visit& v : kVisits) {
      EXPECT_EQ(v.rows[r].kind, e.kind);
      EXPECT_STREQ(v.rows[r].name, e.name);
      EXPECT_STREQ(v.rows[r].picture, e.picture);
    }
    if (!IsPool(r)) continue;
    ASSERT_TRUE(scenerows::IsPlainItem(e));
    ASSERT_TRUE(scenerows::StartsWith(e.name, "pr_"));
    rowsOfId[e.name].push_back(r);
    if (std::string(e.picture) != "ho_port/ho_port_" + std::string(e.name + 3)) exceptions.insert(r);
  }
  EXPECT_EQ(exceptions, numbered);
  EXPECT_EQ(rowsOfId.size(), 73u);
  std::map<std::string, std::vector<int>> twice;
  for (const auto& [id, rows] : rowsOfId)
    if (rows.size() > 1) twice[id] = rows;
  const std::map<std::string, std::vector<int>> expected = {{"pr_crab", {7, 8}},       {"pr_shell", {9, 10}},
                                                            {"pr_seastar", {11, 12}},  {"pr_magic_staff", {22, 56}},
                                                            {"pr_seagull", {32, 33}},  {"pr_ring", {65, 66}}};
  EXPECT_EQ(twice, expected);
  // The ornament carries a find id but is a still picture in every visit.
  for (const Visit& v : kVisits) {
    EXPECT_EQ(v.rows[kOrnament].kind, kElemPicture);
    EXPECT_TRUE(scenerows::Named(v.rows[kOrnament], "pr_ornament"));
  }
}

TEST(PortTables, TheSecondVisitStandsAsTheFirstAndTheThirdKeepsOnlyItsTwentyThree) {
  for (int r = 0; r <= kPoolLast; ++r) {
    SCOPED_TRACE(Where(kFirst, static_cast<size_t>(r)));
    const SceneElement &first = kFirst.rows[r], &second = kSecond.rows[r], &third = kThird.rows[r];
    EXPECT_EQ(second.pos, first.pos);
    EXPECT_EQ(second.speed, first.speed);
    EXPECT_EQ(second.endPos, first.endPos);
    EXPECT_EQ(second.visibleAtStart, first.visibleAtStart);
    EXPECT_EQ(second.interactive, first.interactive);
    EXPECT_EQ(third.speed, first.speed);
    EXPECT_EQ(third.endPos, first.endPos);
    // The layers stand still in every visit; of the pool exactly the 23 stay.
    EXPECT_EQ(third.pos == first.pos, !IsPool(r) || kKeptInThird.count(r)) << "at " << third.pos.x << " " << third.pos.y;
  }
  // The places of the pool: x and y from 0 to their farthest rows.
  const struct {
    const Visit& visit;
    int maxX, maxY;
  } bounds[] = {{kFirst, 770, 463}, {kSecond, 770, 463}, {kThird, 739, 471}};
  for (const auto& b : bounds) {
    int minX = 800, minY = 600, maxX = -1, maxY = -1;
    for (int r = kPoolFirst; r <= kPoolLast; ++r)
      if (IsPool(r)) {
        minX = std::min(minX, b.visit.rows[r].pos.x);
        minY = std::min(minY, b.visit.rows[r].pos.y);
        maxX = std::max(maxX, b.visit.rows[r].pos.x);
        maxY = std::max(maxY, b.visit.rows[r].pos.y);
      }
    EXPECT_EQ(minX, 0) << "visit " << b.visit.number;
    EXPECT_EQ(minY, 0) << "visit " << b.visit.number;
    EXPECT_EQ(maxX, b.maxX) << "visit " << b.visit.number;
    EXPECT_EQ(maxY, b.maxY) << "visit " << b.visit.number;
  }
  // No two pool rows of a visit share a point.
  for (const Visit& v : kVisits) {
    std::set<std::pair<int, int>> points;
    for (int r = kPoolFirst; r <= kPoolLast; ++r)
      if (IsPool(r)) {
        EXPECT_TRUE(points.insert({v.rows[r].pos.x, v.rows[r].pos.y}).second) << Where(v, static_cast<size_t>(r));
      }
  }
}

// Our placement keeps the story clear: no plain item lies under a hotspot,
// which would hide it, or under a story item, whose mask would take its
// clicks, at the sizes the build made the pictures.
TEST(PortTables, NoPlainItemLiesUnderAHotspotOrAStoryItem) {
  for (const Visit& v : kVisits)
    for (size_t a = 0; a < v.rows.size(); ++a) {
      if (!scenerows::IsPlainItem(v.rows[a])) continue;
      const scenerows::Box box = scenerows::BoxOf(v.rows[a]);
      EXPECT_LE(box.x + box.w, 800) << Where(v, a);
      EXPECT_LE(box.y + box.h, scenerows::kHudTop) << Where(v, a);
      for (size_t b = 0; b < v.rows.size(); ++b) {
        const SceneElement& story = v.rows[b];
        // Pictures lie beneath the items; hotspots above them, and a story
        // item's mask takes the clicks even while it is hidden.
        if (story.kind == kElemHotspot || (story.kind == kElemItem && story.code != -1)) {
          EXPECT_FALSE(box.Overlaps(scenerows::BoxOf(story))) << Where(v, a) << " and " << Where(v, b);
        }
      }
    }
}

TEST(PortTables, TheStoryRowsThatShareAPointOrAPicture) {
  const std::span<const SceneElement> first = kFirst.rows, third = kThird.rows;
  // The happy girl stands exactly under the sad one.
  EXPECT_EQ(first[89].pos, first[88].pos);
  EXPECT_EQ(first[88].kind, kElemHotspot);
  EXPECT_EQ(first[89].kind, kElemPicture);
  EXPECT_EQ(first[88].code, first[89].code);
  // The key shows the closed crate, elsewhere.
  EXPECT_STREQ(first[91].picture, first[90].picture);
  EXPECT_NE(first[91].pos, first[90].pos);
  // The crate's hotspot takes the crowbar, the straw the broom, the girl the
  // doll; each item is found in this visit.
  for (int32_t hotspot : {85, 88, 90}) {
    int found = 0;
    for (const SceneElement& e : first) found += e.kind == kElemItem && e.code == first[hotspot].code;
    EXPECT_EQ(found, 1) << "hotspot " << hotspot;
  }
  // The third visit's board hotspot and the wall it opens share the board's
  // code, which no item of the game's inventory bears.
  EXPECT_EQ(third[83].kind, kElemHotspot);
  EXPECT_EQ(third[85].kind, kElemPicture);
  EXPECT_EQ(third[83].code, third[85].code);
  EXPECT_GE(third[83].code, static_cast<int32_t>(std::size(gInventoryItems)));
  EXPECT_EQ(third[84].code, 1101);
  // The key the doll earns fits no hotspot of the port: it is the galleon's.
  for (const Visit& v : kVisits)
    for (const SceneElement& e : v.rows)
      if (e.kind == kElemHotspot) {
        EXPECT_NE(e.code, 96) << Where(v, static_cast<size_t>(e.id));
      }
}

// The rows of a visit whose start state is not 0, and the find ids always on
// its list in their order.
struct StartOfVisit {
  std::map<int, int32_t> states;
  std::vector<std::string> alwaysWanted;
};
const StartOfVisit kStart[] = {
    {{{2, 6}, {28, 6}, {83, 2}, {84, 2}, {85, 5}, {86, 3}, {87, 7}, {88, 4}, {89, 7}, {90, 4}, {91, 3}},
     {"pr_broom", "pr_crowbar", "pr_doll", "pr_key"}},
    {{{2, 6}, {28, 6}}, {}},
    {{{2, 6}, {28, 6}, {83, 4}, {84, 3}, {85, 7}}, {"pr_pearl"}},
};

TEST(PortTables, ANewGameStartsEachVisitAndPicksThreeListsWithoutACommonName) {
  bool twoRowsPickedForWords = false, twoRowsPickedForShapes = false;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> wantedHere;
    for (int i = 0; i < 3; ++i) {
      const Visit& v = kVisits[i];
      const StartOfVisit& start = kStart[i];
      const StageProgress& p = progress.GetStageProgress(v.stage);
      SCOPED_TRACE("visit " + std::to_string(v.number) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, start.states);
      // Silhouettes want the picked row alone.
      const scenerows::PickedList list = scenerows::PickedFindList(p, v.rows, v.number == 2);
      ASSERT_NO_FATAL_FAILURE(scenerows::ExpectFindList(p, list, start.alwaysWanted, wantedHere));
      for (const scenerows::PickedEntry& d : list.entries)
        (v.number == 2 ? twoRowsPickedForShapes : twoRowsPickedForWords) |= d.count == 2;
      if (v.number == 2) {
        EXPECT_EQ(p.toFind, 16);
      }
    }
  }
  EXPECT_TRUE(twoRowsPickedForWords);
  EXPECT_TRUE(twoRowsPickedForShapes);
}

}  // namespace
