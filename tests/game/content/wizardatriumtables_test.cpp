// The wizard's atrium's tables: what its own rows claim beyond the rules
// every location's tables keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/random.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "tests/game/content/scenerowtesting.h"

namespace {

using scenerows::Named;

constexpr int kStages[] = {71, 79, 82};
const std::span<const SceneElement> kVisits[] = {gHOElements_wizardatrium1, gHOElements_wizardatrium2,
                                                 gHOElements_wizardatrium3};
constexpr int kPoolFirst = 2, kPoolLast = 81;

bool SamePoint(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }

std::string Where(int visit, size_t row) {
  return "visit " + std::to_string(visit + 1) + " row " + std::to_string(row) + " " + kVisits[visit][row].name;
}

TEST(WizardAtriumTables, TheVisitsShareTheirLayersFlamesAndSounds) {
  const SceneEffect* effects[] = {gHOEffects_wizardatrium1, gHOEffects_wizardatrium2, gHOEffects_wizardatrium2};
  const int32_t effectCounts[] = {2, 3, 3};
  for (int i = 0; i < 3; ++i) {
    const StageRecord& stage = gStageTable[kStages[i]];
    SCOPED_TRACE(kStages[i]);
    EXPECT_STREQ(stage.name, "ho_wizardatrium");
    EXPECT_EQ(stage.elements, kVisits[i].data());
    EXPECT_EQ(stage.effects, effects[i]);
    EXPECT_EQ(stage.effectCount, effectCounts[i]);
    EXPECT_EQ(stage.ambients, gHOAmbients_wizardatrium);
    EXPECT_EQ(stage.ambientCount, 3);
    const std::span<const SceneElement> rows = kVisits[i];
    EXPECT_EQ(rows[0].kind, kElemBackground);
    EXPECT_STREQ(rows[0].picture, "ho_wizardatrium/ho_atrium_bg") << "no file ending";
    EXPECT_EQ(rows[1].kind, kElemOverlay);
    EXPECT_STREQ(rows[1].picture, "ho_wizardatrium/ho_atrium_moonlight");
  }
  // The later visits show the lit room and the mosaic from the start, at the
  // lit room's place in the first visit.
  const SceneElement& litRoom = gHOElements_wizardatrium1[84];
  for (const auto& [rows, mosaic, room] : {std::tuple{kVisits[1], 84, 85}, std::tuple{kVisits[2], 89, 90}}) {
    EXPECT_STREQ(rows[mosaic].picture, "ho_wizardatrium/ho_atrium_mosaic_bg");
    EXPECT_STREQ(rows[room].picture, litRoom.picture);
    EXPECT_TRUE(SamePoint(rows[room].pos, litRoom.pos));
    for (int r : {mosaic, room}) {
      EXPECT_EQ(rows[r].kind, kElemPicture);
      EXPECT_EQ(rows[r].visibleAtStart, 1);
    }
  }
  // The later visits' effects are the first visit's two flames and the
  // torch burning over the holder the first visit lights.
  for (int r = 0; r < 2; ++r) {
    EXPECT_STREQ(gHOEffects_wizardatrium2[r].script, gHOEffects_wizardatrium1[r].script);
    EXPECT_TRUE(SamePoint(gHOEffects_wizardatrium2[r].pos, gHOEffects_wizardatrium1[r].pos));
  }
  EXPECT_STREQ(gHOEffects_wizardatrium2[2].script, "effects/wizardatrium_fire_torch.lua");
  // Two sounds loop, one comes back every 11 to 22 seconds.
  EXPECT_EQ(gHOAmbients_wizardatrium[0].loop + gHOAmbients_wizardatrium[1].loop, 2);
  EXPECT_EQ(gHOAmbients_wizardatrium[2].repeat, 1);
  EXPECT_EQ(gHOAmbients_wizardatrium[2].interval, 11000);
}

TEST(WizardAtriumTables, OnePoolOf77NamesWithItsPictureRuleInEveryVisit) {
  std::set<std::string> ids;
  std::map<std::string, int> seen;
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement& e = gHOElements_wizardatrium1[r];
    SCOPED_TRACE("row " + std::to_string(r) + " " + e.name);
    ASSERT_TRUE(scenerows::IsPlainItem(e));
    ASSERT_TRUE(scenerows::StartsWith(e.name, "ar_"));
    ids.insert(e.name);
    std::string word = e.name + 3;
    if (word == "hair_brush") word = "hairbrush";
    if (word == "pendant" || word == "mouse_trap" || word == "star") word += "0" + std::to_string(++seen[word]);
    EXPECT_EQ(std::string(e.picture), "ho_wizardatrium/ho_atrium_" + word);
    for (int v = 1; v < 3; ++v) {
      const SceneElement& same = kVisits[v][r];
      EXPECT_TRUE(scenerows::IsPlainItem(same));
      EXPECT_STREQ(same.name, e.name);
      EXPECT_STREQ(same.picture, e.picture);
    }
  }
  EXPECT_EQ(ids.size(), 77u);
  EXPECT_EQ(seen, (std::map<std::string, int>{{"mouse_trap", 2}, {"pendant", 2}, {"star", 2}}));
}

// Where the pool rows lie: within the bounds the location's edge rows span,
// and those rows where it puts them; the second visit on the first's
// points, the third keeping exactly 19 of them.
TEST(WizardAtriumTables, ThePoolRowsLieWhereTheVisitsPutThem) {
  const struct {
    int visit;
    int maxX, maxY;
    std::map<int, TPoint> fixed;
  } cases[] = {
      {0, 737, 473, {{5, {0, 116}}, {36, {0, 333}}, {21, {442, 0}}, {66, {424, 0}}, {45, {737, 163}}, {79, {520, 473}}}},
      {1, 737, 473, {{5, {0, 116}}, {36, {0, 333}}, {21, {442, 0}}, {66, {424, 0}}, {45, {737, 163}}, {79, {520, 473}}}},
      {2, 754, 484, {{6, {754, 55}}, {71, {575, 484}}, {60, {0, 430}}, {66, {641, 0}}, {10, {417, 358}}, {9, {485, 317}}}},
  };
  for (const auto& c : cases) {
    const std::span<const SceneElement> rows = kVisits[c.visit];
    int minX = 800, maxX = -1, minY = 600, maxY = -1;
    for (int r = kPoolFirst; r <= kPoolLast; ++r) {
      minX = std::min(minX, rows[r].pos.x);
      maxX = std::max(maxX, rows[r].pos.x);
      minY = std::min(minY, rows[r].pos.y);
      maxY = std::max(maxY, rows[r].pos.y);
    }
    EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({0, c.maxX, 0, c.maxY}))
        << "visit " << c.visit + 1;
    for (const auto& [r, point] : c.fixed) EXPECT_TRUE(SamePoint(rows[r].pos, point)) << Where(c.visit, r);
    // The farthest right and the lowest are the only rows on those lines.
    int onRight = 0, onBottom = 0;
    for (int r = kPoolFirst; r <= kPoolLast; ++r) {
      onRight += rows[r].pos.x == c.maxX;
      onBottom += rows[r].pos.y == c.maxY;
    }
    EXPECT_EQ(onRight, 1) << "visit " << c.visit + 1;
    EXPECT_EQ(onBottom, 1) << "visit " << c.visit + 1;
  }
  const std::set<int> kept = {4, 7, 9, 11, 19, 21, 24, 27, 28, 31, 36, 39, 43, 46, 48, 56, 57, 61, 73};
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const TPoint& first = gHOElements_wizardatrium1[r].pos;
    EXPECT_TRUE(SamePoint(gHOElements_wizardatrium2[r].pos, first)) << Where(1, r);
    EXPECT_EQ(SamePoint(gHOElements_wizardatrium3[r].pos, first), kept.count(r) == 1) << Where(2, r);
  }
}

// At the sizes the build draws them every row the player clicks lies on the
// screen above the strip, clear of the others; in the second visit the
// fixed gems may lie over part of an item placed for the first.
TEST(WizardAtriumTables, EveryClickableRowKeepsPixelsOfItsOwn) {
  scenerows::ExpectPlacedByOurRules(kVisits[0], [](size_t r) { return Where(0, r); });
  scenerows::ExpectPlacedByOurRules(kVisits[2], [](size_t r) { return Where(2, r); });
  const std::span<const SceneElement> rows = kVisits[1];
  for (size_t a = kPoolFirst; a < rows.size(); ++a) {
    if (rows[a].kind != kElemItem && rows[a].kind != kElemGem) continue;
    const scenerows::Box box = scenerows::BoxOf(rows[a]);
    EXPECT_LE(box.x + box.w, 800) << Where(1, a);
    EXPECT_LE(box.y + box.h, scenerows::kHudTop) << Where(1, a);
    for (size_t b = a + 1; b < rows.size(); ++b) {
      if (rows[b].kind != kElemItem && rows[b].kind != kElemGem) continue;
      const scenerows::Box other = scenerows::BoxOf(rows[b]);
      if (rows[a].kind == kElemItem && rows[b].kind == kElemItem) {
        EXPECT_FALSE(box.Overlaps(other)) << Where(1, a) << " and " << Where(1, b);
      } else if (box.Overlaps(other)) {
        const int w = std::min(box.x + box.w, other.x + other.w) - std::max(box.x, other.x);
        const int h = std::min(box.y + box.h, other.y + other.h) - std::max(box.y, other.y);
        EXPECT_LT(2 * w * h, std::min(box.w * box.h, other.w * other.h)) << Where(1, a) << " and " << Where(1, b);
      }
    }
  }
}

TEST(WizardAtriumTables, TheStoryRowsFitEachOtherAndTheirItems) {
  const std::span<const SceneElement> first = kVisits[0];
  // The chain: dry torch -> pot -> oiled torch -> a fire -> flaming torch ->
  // holder -> lit room and mosaic.
  EXPECT_EQ(first[82].code, first[83].code);
  EXPECT_EQ(first[83].kind, kElemHotspot);
  EXPECT_EQ(first[86].code, 104);
  EXPECT_TRUE(SamePoint(first[86].pos, first[83].pos)) << "the oiled torch comes out of the pot";
  for (int fire : {88, 89}) {
    EXPECT_EQ(first[fire].kind, kElemHotspot);
    EXPECT_EQ(first[fire].code, first[86].code);
    EXPECT_TRUE(Named(first[fire], "hs_atrium1_fire"));
  }
  EXPECT_NE(first[88].group, first[89].group);
  EXPECT_TRUE(SamePoint(first[87].pos, first[88].pos)) << "the flaming torch starts at the first fire";
  EXPECT_EQ(first[85].code, first[87].code);
  EXPECT_EQ(first[84].code, first[87].code);
  EXPECT_EQ(first[84].kind, kElemPicture);
  EXPECT_EQ(first[90].code, 1101);
  EXPECT_STREQ(first[90].sound, "000");
  // Only the two torches that come out of the chain and the mosaic start
  // hidden, and are tinted on the list.
  for (int r = 82; r <= 90; ++r) {
    const bool hiddenItem = r == 86 || r == 87 || r == 90;
    EXPECT_EQ(first[r].flag, hiddenItem ? 1 : 0) << r;
    if (first[r].kind == kElemItem) {
      EXPECT_EQ(first[r].visibleAtStart, hiddenItem ? 0 : 1) << r;
    }
  }
  // The torches are the bar's pictures in the scene too.
  EXPECT_STREQ(first[86].picture, gInventoryItems[104].picture);
  EXPECT_STREQ(first[87].picture, gInventoryItems[105].picture);
  // The third visit: the hammer breaks the wall over the lamp; the bellows
  // and the lamp go on to the secret room.
  const std::span<const SceneElement> third = kVisits[2];
  EXPECT_EQ(third[86].kind, kElemHotspot);
  EXPECT_EQ(third[86].code, third[82].code);
  EXPECT_EQ(third[85].code, third[82].code);
  EXPECT_EQ(third[85].kind, kElemPicture);
  EXPECT_TRUE(SamePoint(third[85].pos, third[86].pos));
  EXPECT_STREQ(third[85].sound, "042");
  EXPECT_EQ(std::vector<int32_t>({third[82].code, third[83].code, third[84].code}), std::vector<int32_t>({108, 106, 107}));
  EXPECT_EQ(third[84].visibleAtStart, 0);
  EXPECT_EQ(third[84].flag, 1);
  // The second visit is a plain search.
  for (const SceneElement& e : kVisits[1]) {
    EXPECT_NE(e.kind, kElemHotspot);
    EXPECT_EQ(e.code, -1) << e.id;
  }
}

// Element states a new game gives the rows; every row not listed starts at 0.
const std::map<int, int> kStartStates[] = {
    {{1, 6}, {82, 2}, {83, 4}, {84, 7}, {85, 4}, {86, 3}, {87, 3}, {88, 4}, {89, 4}, {90, 3}},
    {{1, 6}, {84, 6}, {85, 6}},
    {{1, 6}, {82, 2}, {83, 2}, {84, 3}, {85, 7}, {86, 4}, {89, 6}, {90, 6}},
};
// The entries every pick starts with, each with its number of finds.
const std::vector<std::pair<std::string, int>> kAlwaysWanted[] = {
    {{"ar_torch", 1}, {"ar_oiledtorch", 1}, {"ar_flamingtorch", 1}, {"ar_mosaic", 1}},
    {},
    {{"ar_hammer", 1}, {"ar_windbag", 1}, {"ar_oil_lamp", 1}},
};

TEST(WizardAtriumTables, ANewGameStartsTheVisitsAndTheFirstVisitsNamesAreNotPickedAgain) {
  bool twinInAWordList = false;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> picked;
    for (int i = 0; i < 3; ++i) {
      const StageProgress& p = progress.GetStageProgress(kStages[i]);
      SCOPED_TRACE("visit " + std::to_string(i + 1) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, kStartStates[i]);
      const scenerows::PickedList list = scenerows::PickedFindList(p, kVisits[i], i == 1);
      ASSERT_NO_FATAL_FAILURE(
          scenerows::ExpectFindList(p, list, kAlwaysWanted[i], picked, scenerows::Recurs::kStoryItems));
      for (size_t k = kAlwaysWanted[i].size(); k < list.entries.size(); ++k) {
        const scenerows::PickedEntry& d = list.entries[k];
        const bool twin = Named(*d.row, "ar_pendant") || Named(*d.row, "ar_mouse_trap") || Named(*d.row, "ar_star");
        if (i != 1) {
          EXPECT_EQ(d.count, twin ? 2 : 1) << d.row->name;
        }
        twinInAWordList = twinInAWordList || (twin && i != 1);
      }
    }
  }
  EXPECT_TRUE(twinInAWordList);
}

}  // namespace
