// The garden's and the first forge's tables against the locations' own
// claims: sizes and fixed fields, how the three visits of each share their
// rows, find ids with several pictures, where the objects stand (with the
// sizes of the pictures the build made), the story's hotspots and what they
// take, the bird's flight, the start states and find lists a new game picks,
// and the effect and ambient rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "game/content/tableindex.h"
#include "game/content/tables.h"
#include "game/shell/entities/animentity.h"
#include "game/shell/progress/playerprogress.h"
#include "tests/game/content/scenerowtesting.h"

namespace {

using namespace scenerows;

struct Visit {
  const char* location;  // the stage name
  int number;            // 1 to 3
  int stage;
  std::span<const SceneElement> rows;
};
const Visit kGarden[] = {{"ho_maiagarden", 1, 4, gHOElements_maiagarden1},
                         {"ho_maiagarden", 2, 13, gHOElements_maiagarden2},
                         {"ho_maiagarden", 3, 24, gHOElements_maiagarden3}};
const Visit kForge[] = {{"ho_hephaistos_a", 1, 7, gHOElements_hephaistos_a1},
                        {"ho_hephaistos_a", 2, 38, gHOElements_hephaistos_a2},
                        {"ho_hephaistos_a", 3, 87, gHOElements_hephaistos_a3}};

std::vector<Visit> AllVisits() {
  std::vector<Visit> all(std::begin(kGarden), std::end(kGarden));
  all.insert(all.end(), std::begin(kForge), std::end(kForge));
  return all;
}

bool IsShapes(const Visit& v) { return gStageTable[v.stage].kind == kStageHOShapes; }

std::string Where(const Visit& v, size_t row) {
  return std::string(v.location) + " visit " + std::to_string(v.number) + " row " + std::to_string(row) + " " +
         v.rows[row].name;
}

// The picture's name after the location's folder and prefix.
std::string Suffix(const SceneElement& e, const std::string& prefix) {
  const std::string picture = e.picture;
  return picture.rfind(prefix, 0) == 0 ? picture.substr(prefix.size()) : picture;
}
const std::string kGardenPrefix = "ho_maiagarden/ho_maia_garden_";
const std::string kForgePrefix = "ho_hephaistos_a/ho_hephaistos_a_";

// Findable rows per find id.
std::map<std::string, int> ItemsPerFindId(const Visit& v) {
  std::map<std::string, int> items;
  for (const SceneElement& e : v.rows)
    if (e.kind == kElemItem) ++items[e.name];
  return items;
}

// The row whose picture is the one given, or null.
const SceneElement* RowShowing(std::span<const SceneElement> rows, const std::string& picture) {
  for (const SceneElement& e : rows)
    if (picture == e.picture) return &e;
  return nullptr;
}

TEST(GardenAndForgeTables, SizesFixedFieldsAndTheStagesThatUseThem) {
  const struct {
    const Visit* visits;
    size_t rows[3];
    const SceneEffect* effects;
    size_t effectCount;
    const AmbientSound* ambients;
    size_t ambientCount;
    const char* background;
    const char* findId;
    const char* hotspotIds[3];  // how each visit's hotspot ids begin
  } locations[] = {
      {kGarden, {93, 99, 85}, gHOEffects_maiagarden, std::size(gHOEffects_maiagarden), gHOAmbients_maiagarden,
       std::size(gHOAmbients_maiagarden), "ho_maiagarden/ho_maiagarden_bg", "ma_",
       {"hs_maiagarden1_", "hs_maiagarden2_", "-"}},
      {kForge, {94, 85, 90}, gHOEffects_hephaistos_a, std::size(gHOEffects_hephaistos_a), gHOAmbients_hephaistos_a,
       std::size(gHOAmbients_hephaistos_a), "ho_hephaistos_a/ho_hephaistos_a_bg.jpg", "ha_",
       {"hs_hefaistosa1_", "-", "hs_hefaistosa2_"}},
  };
  EXPECT_EQ(std::size(gHOEffects_maiagarden), 1u);
  EXPECT_EQ(std::size(gHOAmbients_maiagarden), 3u);
  EXPECT_EQ(std::size(gHOEffects_hephaistos_a), 1u);
  EXPECT_EQ(std::size(gHOAmbients_hephaistos_a), 2u);
  for (const PendingTableRef& ref : GetPendingTableRefs()) {
    const std::string target = ref.target;
    EXPECT_TRUE(target.find("maiagarden") == std::string::npos && target.find("hephaistos_a") == std::string::npos)
        << target << " is still to come";
  }
  for (const auto& location : locations)
    for (int i = 0; i < 3; ++i) {
      const Visit& v = location.visits[i];
      SCOPED_TRACE(std::string(v.location) + " visit " + std::to_string(v.number));
      EXPECT_EQ(v.rows.size(), location.rows[i]);
      const StageRecord& stage = gStageTable[v.stage];
      EXPECT_STREQ(stage.name, v.location);
      EXPECT_EQ(stage.elements, v.rows.data());
      EXPECT_EQ(stage.elementCount, static_cast<int32_t>(v.rows.size()));
      EXPECT_EQ(stage.effects, location.effects);
      EXPECT_EQ(stage.effectCount, static_cast<int32_t>(location.effectCount));
      EXPECT_EQ(stage.ambients, location.ambients);
      EXPECT_EQ(stage.ambientCount, static_cast<int32_t>(location.ambientCount));

      // The background leads, shows the location, starts "hidden" (its
      // byte is never read) and takes no click.
      const SceneElement& background = v.rows[0];
      EXPECT_EQ(background.kind, kElemBackground);
      EXPECT_STREQ(background.picture, location.background);
      EXPECT_EQ(background.visibleAtStart, 0);
      EXPECT_EQ(background.interactive, 0);
      EXPECT_EQ(background.pos, TPoint(0, 0));

      const std::string hotspotId = location.hotspotIds[i];
      for (size_t r = 0; r < v.rows.size(); ++r) {
        const SceneElement& e = v.rows[r];
        SCOPED_TRACE(Where(v, r));
        EXPECT_EQ(e.id, static_cast<int32_t>(r));
        EXPECT_LT(e.id, 120);
        EXPECT_EQ(e.subCode, -1);
        if (e.code != -1) {
          ASSERT_GE(e.code, 0);
          ASSERT_LT(e.code, static_cast<int32_t>(std::size(gInventoryItems)));
        }
        if (IsPlainItem(e)) {
          EXPECT_EQ(e.flag, 0);
          EXPECT_EQ(e.group, -1);
          EXPECT_EQ(e.visibleAtStart, 1);
          EXPECT_EQ(e.interactive, 1);
          EXPECT_EQ(e.speed, TPoint(0, 0));
          EXPECT_EQ(e.endPos, TPoint(0, 0));
          EXPECT_STREQ(e.sound, "");
        }
        if (e.kind == kElemItem) {
          EXPECT_TRUE(StartsWith(e.name, location.findId));
        }
        if (e.kind == kElemHotspot) {
          EXPECT_TRUE(StartsWith(e.name, hotspotId));
        }
        // No picture name but the forge's background has an extension; the
        // bird's animations are descriptions.
        const std::string picture = e.picture;
        if (e.kind == kElemAnim || e.kind == kElemAnimPath) {
          EXPECT_TRUE(picture.ends_with(".xml"));
        } else if (r > 0) {
          EXPECT_EQ(picture.find('.'), std::string::npos);
        }
        if (e.kind == kElemGem) {
          EXPECT_STREQ(e.name, "gem");
          EXPECT_STREQ(e.picture, "gui/gem");
        }
      }
    }
}

TEST(GardenAndForgeTables, FindIdsWithSeveralPictures) {
  // Find ids of more than one findable row per visit; every other find id
  // has one.
  const struct {
    const Visit& visit;
    std::map<std::string, int> several;
    size_t findIds;
  } cases[] = {
      {kGarden[0], {{"ma_jewel", 3}, {"ma_butterfly", 3}, {"ma_necklace", 2}, {"ma_shell", 2}, {"ma_net", 2}}, 0},
      {kGarden[1], {{"ma_jewel", 3}, {"ma_butterfly", 3}, {"ma_necklace", 2}, {"ma_shell", 2}, {"ma_net", 2}}, 0},
      // The necklaces are plain pictures in the silhouette visit.
      {kGarden[2], {{"ma_jewel", 3}, {"ma_butterfly", 3}, {"ma_shell", 2}, {"ma_net", 2}}, 0},
      {kForge[0],
       {{"ha_star", 3}, {"ha_jewel", 3}, {"ha_intarsia", 3}, {"ha_necklace", 2}, {"ha_flower", 2}, {"ha_forceps", 2}},
       78},
      {kForge[1], {{"ha_star", 3}, {"ha_jewel", 3}, {"ha_necklace", 2}, {"ha_flower", 2}, {"ha_forceps", 2}}, 0},
      {kForge[2], {{"ha_star", 3}, {"ha_jewel", 3}, {"ha_flower", 2}, {"ha_forceps", 2}}, 78},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.visit.location) + " visit " + std::to_string(c.visit.number));
    std::map<std::string, int> several;
    for (const auto& [name, count] : ItemsPerFindId(c.visit))
      if (count > 1) several[name] = count;
    EXPECT_EQ(several, c.several);
    if (c.findIds) {
      EXPECT_EQ(ItemsPerFindId(c.visit).size(), c.findIds);
    }
  }
  // The garden's silhouette visit keeps both necklace pictures as pictures.
  for (size_t r = 0; r < kGarden[2].rows.size(); ++r)
    if (Named(kGarden[2].rows[r], "ma_necklace")) {
      EXPECT_EQ(kGarden[2].rows[r].kind, kElemPicture) << r;
    }
  // The forge's third visit keeps the pendant picture under "ha_necklace"; its
  // filigree shows the inventory necklace, which is no necklace to find.
  const SceneElement* pendant = RowShowing(kForge[2].rows, kForgePrefix + "pendant");
  ASSERT_NE(pendant, nullptr);
  EXPECT_STREQ(pendant->name, "ha_necklace");
  EXPECT_EQ(RowShowing(kForge[2].rows, kForgePrefix + "necklace"), nullptr);
  const SceneElement* filigree = RowShowing(kForge[2].rows, kForgePrefix + "inv_necklace");
  ASSERT_NE(filigree, nullptr);
  EXPECT_STREQ(filigree->name, "ha_filigree");
  EXPECT_STREQ(gInventoryItems[filigree->code].picture, filigree->picture);
}

TEST(GardenAndForgeTables, TheGardensVisitsShareTheCommonRows) {
  const std::set<int> kept = {1, 4, 6, 8, 11, 13, 27, 29, 40, 41, 51, 53, 58, 71, 80};
  const auto& one = kGarden[0].rows;
  const auto& two = kGarden[1].rows;
  const auto& three = kGarden[2].rows;
  int moved = 0;
  for (size_t r = 0; r <= 80; ++r) {
    SCOPED_TRACE("common row " + std::to_string(r) + " " + one[r].name);
    for (const auto* other : {&two, &three}) {
      EXPECT_STREQ((*other)[r].name, one[r].name);
      EXPECT_STREQ((*other)[r].picture, one[r].picture);
      EXPECT_EQ((*other)[r].code, one[r].code);
    }
    EXPECT_EQ(two[r].kind, one[r].kind);
    EXPECT_EQ(three[r].kind, Named(one[r], "ma_necklace") ? kElemPicture : one[r].kind);
    EXPECT_EQ(three[r].pos, one[r].pos) << "the third visit stands where the first does";
    if (r == 0 || kept.count(static_cast<int>(r))) {
      EXPECT_EQ(two[r].pos, one[r].pos);
    } else {
      EXPECT_NE(two[r].pos, one[r].pos);
      ++moved;
    }
  }
  EXPECT_EQ(moved, 65);
  // The water is the same in every visit; the third visit has nothing else
  // but its gems behind the common rows.
  for (const Visit& v : kGarden) {
    std::vector<const SceneElement*> water;
    for (const SceneElement& e : v.rows)
      if (Suffix(e, kGardenPrefix) == "water" || Suffix(e, kGardenPrefix) == "watermask") water.push_back(&e);
    ASSERT_EQ(water.size(), 2u);
    EXPECT_EQ(water[0]->kind, kElemWater);
    EXPECT_EQ(water[0]->speed, TPoint(0, 12));
    EXPECT_EQ(water[0]->endPos, TPoint(548, 264));
    EXPECT_EQ(water[1]->kind, kElemPicture);
    EXPECT_EQ(water[1]->code, -1);
    for (const SceneElement* e : water) {
      EXPECT_EQ(e->pos, TPoint(548, 194));
      EXPECT_EQ(e->interactive, 0);
    }
  }
  for (size_t r = 81; r < three.size(); ++r)
    EXPECT_TRUE(three[r].kind == kElemWater || three[r].kind == kElemGem || Named(three[r], "")) << r;
}

// The pictures of rows 1 to 82 of the forge's first visit, as the later
// visits reorder them.
std::vector<std::string> ForgePictures(std::span<const SceneElement> rows, size_t last) {
  std::vector<std::string> pictures;
  for (size_t r = 1; r <= last; ++r) pictures.push_back(Suffix(rows[r], kForgePrefix));
  return pictures;
}

TEST(GardenAndForgeTables, TheForgesVisitsShareTheirRows) {
  const auto& one = kForge[0].rows;
  const auto& two = kForge[1].rows;
  const auto& three = kForge[2].rows;
  // Visit 2: visit 1's rows 0-82, the windbag plain, the apple and the wheel
  // exchanged; the wheel at its place, the apple elsewhere.
  std::vector<std::string> expected = ForgePictures(one, 82);
  std::swap(expected[40], expected[76]);
  EXPECT_EQ(ForgePictures(two, 82), expected);
  for (size_t r = 0; r <= 82; ++r) {
    SCOPED_TRACE("row " + std::to_string(r) + " " + two[r].name);
    const SceneElement& same = *RowShowing(one.subspan(0, 83), two[r].picture);
    EXPECT_STREQ(two[r].name, same.name);
    EXPECT_EQ(two[r].kind, same.kind);
    EXPECT_EQ(two[r].code, -1);
    if (Suffix(two[r], kForgePrefix) == "apple") {
      EXPECT_NE(two[r].pos, same.pos);
    } else {
      EXPECT_EQ(two[r].pos, same.pos);
    }
  }
  EXPECT_EQ(one[7].code, 27) << "the windbag is linked in the first visit only";
  for (size_t r = 83; r < two.size(); ++r) EXPECT_EQ(two[r].kind, kElemGem) << r;

  // Visit 3: without the plain hammer and the second necklace picture, the
  // sapphire up at row 40, the apple and the wheel exchanged; 16 items keep
  // their places.
  expected = ForgePictures(one, 82);
  std::erase(expected, "hammer");
  std::erase(expected, "necklace");
  std::erase(expected, "jewel_sapphire");
  expected.insert(expected.begin() + 39, "jewel_sapphire");
  std::iter_swap(std::find(expected.begin(), expected.end(), "apple"),
                 std::find(expected.begin(), expected.end(), "wheel"));
  EXPECT_EQ(ForgePictures(three, 80), expected);
  EXPECT_STREQ(three[40].picture, (kForgePrefix + "jewel_sapphire").c_str());
  const std::set<std::string> kept = {"lute",    "windbag", "whip",  "harp",  "brushes",      "halberd",
                                      "pitcher", "carpet",  "wheel", "rope",  "chain",        "ring",
                                      "morning_star", "flower02", "scroll", "sack"};
  int keptInPlace = 0, moved = 0;
  for (size_t r = 1; r <= 80; ++r) {
    SCOPED_TRACE("row " + std::to_string(r) + " " + three[r].name);
    const SceneElement& same = *RowShowing(one.subspan(0, 83), three[r].picture);
    EXPECT_STREQ(three[r].name, same.name);
    EXPECT_TRUE(IsPlainItem(three[r]));
    if (kept.count(Suffix(three[r], kForgePrefix))) {
      EXPECT_EQ(three[r].pos, same.pos);
      ++keptInPlace;
    } else {
      EXPECT_NE(three[r].pos, same.pos);
      ++moved;
    }
  }
  EXPECT_EQ(keptInPlace, 16);
  EXPECT_EQ(moved, 64);
}

TEST(GardenAndForgeTables, EveryObjectHasPixelsOfItsOwnAboveTheBottomStrip) {
  for (const Visit& v : AllVisits()) {
    ExpectPlacedByOurRules(v.rows, [&](size_t r) { return Where(v, r); });
    for (size_t r = 0; r < v.rows.size(); ++r)
      if (v.rows[r].kind == kElemItem || v.rows[r].kind == kElemGem) {
        EXPECT_GT(MaskPixels(v.rows[r]), 0u) << Where(v, r) << ": its mask has pixels to click";
      }
  }
}

// Where a visit's hotspot takes its item from: a findable row of the same
// visit, or of the visits the story reaches before.
bool HandedOutIn(std::span<const SceneElement> rows, int32_t item) {
  return std::any_of(rows.begin(), rows.end(), [&](const SceneElement& e) { return e.kind == kElemItem && e.code == item; });
}

TEST(GardenAndForgeTables, HotspotsTakeWhatTheStoryHandsOutAndWhatTheyRevealStandsInTheirPlace) {
  // The garden's first visit takes the cave's bowl and crumbs; every other
  // hotspot takes an item found in its own visit.
  for (const Visit& v : AllVisits())
    for (size_t r = 0; r < v.rows.size(); ++r) {
      const SceneElement& hotspot = v.rows[r];
      if (hotspot.kind != kElemHotspot) continue;
      SCOPED_TRACE(Where(v, r));
      ASSERT_GE(hotspot.code, 0);
      EXPECT_TRUE(*gInventoryItems[hotspot.code].itemId);
      if (v.stage == kGarden[0].stage) {
        EXPECT_TRUE(HandedOutIn(gHOElements_maiacave1, hotspot.code));
      } else {
        EXPECT_TRUE(HandedOutIn(v.rows, hotspot.code));
      }
    }
  // The forge's holes share one hotspot id; each takes only its own ornament.
  std::set<int32_t> holes;
  for (const SceneElement& e : kForge[0].rows)
    if (Named(e, "hs_hefaistosa1_drawer")) {
      EXPECT_STREQ(gInventoryItems[e.code].itemId, "hs_hefaistosa1_ornament");
      holes.insert(e.code);
    }
  EXPECT_EQ(holes.size(), 3u);
  // No hotspot and no story row where the visit has no story.
  for (const Visit& v : {kGarden[2], kForge[1]})
    EXPECT_TRUE(std::none_of(v.rows.begin(), v.rows.end(),
                             [](const SceneElement& e) { return e.kind == kElemHotspot || IsStoryRow(e); }))
        << v.location << " visit " << v.number;

  // What a reaction reveals in a hotspot's place: the spring's full bowl, the
  // berries' ingredients and the tree's leaves show the hotspot's own
  // picture; the dug earth, the gold bar and the filigree another one.
  const struct {
    const Visit& visit;
    const char* hotspot;
    const char* revealed;
    bool samePicture;
  } places[] = {
      {kGarden[0], "hs_maiagarden1_spring", "ma_scrying_bowl_full", true},
      {kGarden[1], "hs_maiagarden2_berries", "ma_ingredients", true},
      {kGarden[1], "hs_maiagarden2_tree", "ma_green_leaves", true},
      {kGarden[1], "hs_maiagarden2_earth", "", false},
      {kForge[2], "hs_hefaistosa2_melting", "ha_gold_bar", false},
      {kForge[2], "hs_hefaistosa2_work", "hs_hefaistosa2_workready", false},
      {kForge[2], "hs_hefaistosa2_workready", "ha_filigree", false},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.hotspot);
    const SceneElement *hotspot = nullptr, *revealed = nullptr;
    for (const SceneElement& e : p.visit.rows) {
      if (Named(e, p.hotspot)) hotspot = &e;
      if (Named(e, p.revealed) && e.visibleAtStart == 0 && e.kind != kElemBackground) revealed = &e;
    }
    ASSERT_NE(hotspot, nullptr);
    ASSERT_NE(revealed, nullptr);
    EXPECT_EQ(revealed->pos, hotspot->pos);
    EXPECT_EQ(!std::strcmp(revealed->picture, hotspot->picture), p.samePicture);
  }
  // The bar on the anvil shows the gold bar's picture at another place.
  const SceneElement* bar = RowShowing(kForge[2].rows, kForgePrefix + "hot_gold_bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_STREQ(bar->name, "ha_gold_bar");
  int barPictures = 0;
  for (const SceneElement& e : kForge[2].rows) barPictures += !std::strcmp(e.picture, bar->picture);
  EXPECT_EQ(barPictures, 2);
  // A findable row becomes the item of its code; the empty inventory rows are
  // codes that only mark the open crate (5), the bird (18) and the open
  // drawer (33).
  std::set<int32_t> markers;
  for (const Visit& v : AllVisits())
    for (size_t r = 0; r < v.rows.size(); ++r) {
      const SceneElement& e = v.rows[r];
      if (e.code == -1 || e.kind == kElemHotspot) continue;
      if (e.kind == kElemItem) {
        EXPECT_TRUE(*gInventoryItems[e.code].itemId) << Where(v, r);
      } else if (!*gInventoryItems[e.code].itemId) {
        markers.insert(e.code);
      }
    }
  EXPECT_EQ(markers, (std::set<int32_t>{5, 18, 33}));
}

TEST(GardenAndForgeTables, TheBirdPerchesFliesDownAndPecks) {
  const SceneElement *perched = nullptr, *flight = nullptr, *pecking = nullptr, *crumbs = nullptr, *path = nullptr;
  for (const SceneElement& e : kGarden[0].rows) {
    if (Named(e, "ma_bluebird")) {
      (e.kind == kElemPicture ? perched : e.kind == kElemAnimPath ? flight : pecking) = &e;
      EXPECT_EQ(e.code, 18);
    }
    if (Named(e, "ma_crumbs")) crumbs = &e;
    if (Named(e, "hs_maiagarden1_path")) path = &e;
  }
  ASSERT_TRUE(perched && flight && pecking && crumbs && path);
  EXPECT_STREQ(gInventoryItems[18].itemId, "") << "the bird's code names no item";
  // The crumbs from the cave go on the path, where they show.
  EXPECT_EQ(path->code, 7);
  EXPECT_EQ(crumbs->code, path->code);
  // Perched and still at the start; the flight and the pecking wait hidden.
  EXPECT_EQ(perched->visibleAtStart, 1);
  EXPECT_EQ(perched->speed, TPoint(0, 0));
  EXPECT_EQ(flight->visibleAtStart, 0);
  EXPECT_EQ(pecking->visibleAtStart, 0);
  EXPECT_EQ(pecking->kind, kElemAnim);
  // The pecking follows the flight and plays back and forth where it ends.
  EXPECT_EQ(pecking->group, flight->group + 1);
  EXPECT_EQ(pecking->interactive, 1);
  EXPECT_LE(std::abs(pecking->pos.x - flight->endPos.x) + std::abs(pecking->pos.y - flight->endPos.y), 8);
  // The flight starts just above the scene and lands in about 1.4 s: 72
  // steps of 20 ms along its path after the one that starts it.
  EXPECT_EQ(flight->pos.y, -1);
  C_SplineAnimEntity entity;
  entity.SetStartPosition(TVec2(static_cast<float>(flight->pos.x), static_cast<float>(flight->pos.y)))
      .SetEndPosition(TVec2(static_cast<float>(flight->endPos.x), static_cast<float>(flight->endPos.y)))
      .SetSpeedX(static_cast<float>(flight->speed.x) / 100.0f)
      .SetGroup(flight->group);
  entity.SetMoveInterval(20);
  entity.StartPath();
  int steps = 0;
  uint32_t now = 1000;
  entity.MoveAlongPath(now);
  while (steps < 500 && entity.MoveAlongPath(now += 20) != flight->group) ++steps;
  EXPECT_EQ(steps, 72);
  EXPECT_EQ(entity.GetPosition().x, static_cast<float>(flight->endPos.x));
  EXPECT_EQ(entity.GetPosition().y, static_cast<float>(flight->endPos.y));
  // Both animations were made.
  for (const SceneElement* animation : {flight, pecking})
    EXPECT_TRUE(std::filesystem::is_regular_file(BuiltFile("graphics/" + std::string(animation->picture))))
        << animation->picture;
}

// The rows of a visit whose start state is not 0, and the find ids always on
// its list, as the locations list them.
struct StartOfVisit {
  std::map<int, int32_t> states;
  std::vector<std::string> alwaysWanted;
};
const StartOfVisit kGardenStart[] = {
    {{{83, 3}, {86, 3}, {81, 4}, {82, 4}, {85, 6}, {92, 6}, {84, 7}}, {"ma_scrying_bowl_full", "ma_bluefeather"}},
    {{{81, 2}, {82, 2}, {87, 2}, {84, 3}, {86, 3}, {90, 3}, {91, 3}, {94, 3}, {83, 4}, {85, 4}, {88, 4}, {92, 4},
      {96, 6}, {89, 7}, {93, 7}},
     {"ma_knife", "ma_key", "ma_ingredients", "ma_green_leaves", "ma_orange_flower", "ma_silver_bowl", "ma_spade",
      "ma_mushroom"}},
    {{{8, 6}, {70, 6}, {82, 6}}, {}},
};
const StartOfVisit kForgeStart[] = {
    {{{7, 2}, {83, 2}, {84, 2}, {85, 2}, {90, 3}, {91, 3}, {86, 4}, {87, 4}, {88, 4}, {89, 7}},
     {"ha_windbag", "ha_intarsia", "ha_magic_jewel", "ha_magicpowder"}},
    {{}, {}},
    {{{81, 2}, {82, 2}, {83, 3}, {84, 3}, {85, 4}, {86, 4}, {87, 5}},
     {"ha_nugget", "ha_golden_hammer", "ha_gold_bar", "ha_filigree"}},
};

TEST(GardenAndForgeTables, ANewGameStartsEachVisitAndPicksItsFindList) {
  const struct {
    const Visit* visits;
    const StartOfVisit* start;
  } locations[] = {{kGarden, kGardenStart}, {kForge, kForgeStart}};
  int severalPictures = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    for (const auto& location : locations) {
      std::set<std::string> wantedHere;
      for (int i = 0; i < 3; ++i) {
        const Visit& v = location.visits[i];
        const StartOfVisit& start = location.start[i];
        const StageProgress& p = progress.GetStageProgress(v.stage);
        SCOPED_TRACE(std::string(v.location) + " visit " + std::to_string(v.number) + " seed " +
                     std::to_string(seed));
        ASSERT_TRUE(p.IsActive());
        ExpectStartStates(p, start.states);
        // A word visit asks for every picture of a find id, a silhouette
        // visit for one.
        const PickedList list = PickedFindList(p, v.rows, IsShapes(v));
        ASSERT_NO_FATAL_FAILURE(ExpectFindList(p, list, start.alwaysWanted, wantedHere));
        for (const PickedEntry& d : list.entries) severalPictures += d.count > 1;
      }
    }
  }
  EXPECT_GT(severalPictures, 0) << "some games pick a find id with several pictures";
}

TEST(GardenAndForgeTables, EffectsAndAmbientSounds) {
  const struct {
    const SceneEffect& effect;
    TPoint pos;
    const char* script;
  } effects[] = {{gHOEffects_maiagarden[0], TPoint(541, 235), "effects/babble.lua"},
                 {gHOEffects_hephaistos_a[0], TPoint(0, 0), "effects/forgeflame.lua"}};
  for (const auto& e : effects) {
    SCOPED_TRACE(e.script);
    EXPECT_EQ(e.effect.id, 1);
    EXPECT_STREQ(e.effect.name, "");
    EXPECT_EQ(e.effect.active, 1);
    EXPECT_EQ(e.effect.flag2, 0);
    EXPECT_EQ(e.effect.reserved, TPoint(0, 0));
    EXPECT_EQ(e.effect.pos, e.pos);
    EXPECT_STREQ(e.effect.script, e.script);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(QZ_DATA_SOURCE) / e.script));
  }
  // One sound loops, the others come again after their interval.
  for (std::span<const AmbientSound> sounds :
       {std::span<const AmbientSound>(gHOAmbients_maiagarden), std::span<const AmbientSound>(gHOAmbients_hephaistos_a)}) {
    int loops = 0;
    for (size_t i = 0; i < sounds.size(); ++i) {
      const AmbientSound& sound = sounds[i];
      SCOPED_TRACE("ambient sound " + std::to_string(i) + " " + sound.sound);
      EXPECT_EQ(sound.id, static_cast<int32_t>(i));
      EXPECT_EQ(sound.reserved1, -1);
      EXPECT_EQ(sound.reserved2, -1);
      EXPECT_NE(sound.loop, sound.repeat);
      loops += sound.loop;
      if (sound.repeat) {
        EXPECT_GE(sound.interval, 5000);
        EXPECT_LE(sound.interval, 45000);
      } else {
        EXPECT_EQ(sound.interval, -1);
      }
      EXPECT_EQ(std::strlen(sound.sound), 3u);
    }
    EXPECT_EQ(loops, 1);
  }
}

}  // namespace
