// The room's tables: what its own rows claim beyond the rules every
// location's tables keep.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "game/content/tables.h"
#include "tests/game/content/scenerowtesting.h"
#include "game/shell/progress/playerprogress.h"

namespace {

constexpr int kStages[] = {21, 27, 36};
const std::span<const SceneElement> kVisits[] = {gHOElements_room1, gHOElements_room2, gHOElements_room3};
constexpr int kPlate = 15;

std::string Where(int visit, size_t row) {
  return "visit " + std::to_string(visit + 1) + " row " + std::to_string(row) + " " + kVisits[visit][row].name;
}

TEST(RoomTables, TheVisitsShareTheRoomsThingsAndTheirPlaces) {
  const auto& one = gHOElements_room1;
  const auto& two = gHOElements_room2;
  const auto& three = gHOElements_room3;
  int moved = 0, movedInThird = 0;
  for (size_t r = 0; r <= 80; ++r) {
    SCOPED_TRACE("row " + std::to_string(r) + " " + one[r].name);
    EXPECT_STREQ(two[r].picture, one[r].picture);
    EXPECT_STREQ(three[r].picture, one[r].picture);
    EXPECT_STREQ(two[r].name, one[r].name);
    EXPECT_EQ(three[r].kind, one[r].kind);
    movedInThird += three[r].pos != one[r].pos;
    if (r >= 35 && r <= 37) {
      EXPECT_EQ(two[r].kind, kElemPicture) << "the pink flowers are only drawn in the second visit";
      continue;
    }
    EXPECT_EQ(two[r].kind, one[r].kind);
    if (one[r].kind == kElemItem) moved += two[r].pos != one[r].pos;
  }
  EXPECT_EQ(moved, 47);
  // Our reading of the third visit: every thing where the first has it but
  // one.
  EXPECT_EQ(movedInThird, 1);
  EXPECT_EQ(two[35].pos, TPoint(567, 300));
  EXPECT_EQ(two[36].pos, TPoint(629, 282));
  EXPECT_EQ(two[37].pos, TPoint(738, 296));

  // The three jewels share one find id in the word-list visits and have one
  // each among the silhouettes.
  const char* jewels[] = {"ho_room/ho_room_green_jewel", "ho_room/ho_room_yellow_jewel", "ho_room/ho_room_red_jewel"};
  const char* silhouetteNames[] = {"rm_green_jewel", "rm_yellow_jewel", "rm_red_jewel"};
  for (int j = 0; j < 3; ++j) {
    EXPECT_STREQ(one[48 + j].picture, jewels[j]);
    EXPECT_STREQ(one[48 + j].name, "rm_yellow_jewel");
    EXPECT_STREQ(two[48 + j].name, "rm_yellow_jewel");
    EXPECT_STREQ(three[48 + j].name, silhouetteNames[j]);
  }

  // The plate is decoration in every visit: the one item that takes no
  // click, at the same place.
  for (int v = 0; v < 3; ++v)
    for (size_t r = 0; r < kVisits[v].size(); ++r) {
      const SceneElement& e = kVisits[v][r];
      if (e.kind != kElemItem) continue;
      EXPECT_EQ(e.interactive, r == kPlate ? 0 : 1) << Where(v, r);
      if (r == kPlate) {
        EXPECT_STREQ(e.name, "rm_plate");
        EXPECT_EQ(e.pos, TPoint(664, 254));
      }
    }
}

TEST(RoomTables, EachCarriedItemIsFoundAndUsedWithinOneVisit) {
  // item -> (visit, where it is found, the hotspot that takes it)
  const std::map<int32_t, std::array<int, 3>> chains = {
      {50, {0, 84, 83}}, {51, {0, 81, 82}}, {52, {1, 81, 82}}, {53, {1, 87, 83}}};
  for (int v = 0; v < 3; ++v)
    for (size_t r = 0; r < kVisits[v].size(); ++r) {
      const SceneElement& e = kVisits[v][r];
      if (e.code == -1 || e.code == 1101) continue;
      SCOPED_TRACE(Where(v, r));
      const auto chain = chains.find(e.code);
      ASSERT_NE(chain, chains.end());
      EXPECT_EQ(v, chain->second[0]);
      if (e.kind == kElemItem) {
        EXPECT_EQ(static_cast<int>(r), chain->second[1]);
        // What is found looks like what is carried, or like its own place.
        if (e.code == 53) {
          EXPECT_STREQ(e.picture, gInventoryItems[53].picture);
        }
      } else {
        EXPECT_EQ(e.kind, kElemHotspot);
        EXPECT_EQ(static_cast<int>(r), chain->second[2]);
      }
    }
  // Tagged 1101: the book, the blue diamond and the flame; none enters the bar.
  std::vector<std::string> tagged;
  for (int v = 0; v < 3; ++v)
    for (const SceneElement& e : kVisits[v])
      if (e.code == 1101) tagged.push_back(std::to_string(v + 1) + ":" + std::to_string(e.id));
  EXPECT_EQ(tagged, (std::vector<std::string>{"1:85", "2:86", "2:88"}));
  EXPECT_EQ(gHOElements_room1[85].group, 18101) << "the book's dialog";

  // The put-out brazier stands where the burning one stood, with its picture,
  // and its close-up shows the window with the diamond in it.
  const auto& two = gHOElements_room2;
  for (int r : {84, 85, 86}) EXPECT_EQ(two[r].group, 17001) << r;
  EXPECT_EQ(two[84].kind, kElemHotspotState);
  EXPECT_EQ(two[84].pos, two[83].pos);
  EXPECT_STREQ(two[84].picture, two[83].picture);
  EXPECT_EQ(two[85].kind, kElemPicture);
  EXPECT_EQ(two[86].kind, kElemItem);

  // The silhouette visit is a pure search.
  for (const SceneElement& e : gHOElements_room3) {
    EXPECT_EQ(e.code, -1) << e.id;
    EXPECT_TRUE(e.kind == kElemBackground || e.kind == kElemItem || e.kind == kElemGem) << e.id;
  }
}

TEST(RoomTables, TheSecondVisitsFlameIsARowInsteadOfASceneEffect) {
  // The shared tables less the flame are the second visit's own.
  std::vector<std::string> shared, own;
  for (const SceneEffect& e : gHOEffects_room)
    if (std::strcmp(e.script, "effects/lampflame.lua")) shared.push_back(e.script);
  for (const SceneEffect& e : gHOEffects_room2) own.push_back(e.script);
  EXPECT_EQ(own, shared);
  EXPECT_EQ(std::size(gHOEffects_room), std::size(gHOEffects_room2) + 1);

  std::vector<std::string> sharedSounds, ownSounds;
  for (const AmbientSound& a : gHOAmbients_room)
    if (!(a.loop && !std::strcmp(a.sound, "009"))) sharedSounds.push_back(a.sound);
  for (const AmbientSound& a : gHOAmbients_room2) ownSounds.push_back(a.sound);
  EXPECT_EQ(ownSounds, sharedSounds);
  EXPECT_EQ(std::size(gHOAmbients_room), std::size(gHOAmbients_room2) + 1);

  const SceneElement& flame = gHOElements_room2[88];
  EXPECT_EQ(flame.kind, kElemEffect);
  EXPECT_STREQ(flame.picture, "effects/lampflame.lua");
  EXPECT_STREQ(flame.sound, "009");
  EXPECT_EQ(flame.visibleAtStart, 1);

  // Each visit points at its own pair.
  EXPECT_EQ(gStageTable[kStages[0]].effects, gHOEffects_room);
  EXPECT_EQ(gStageTable[kStages[1]].effects, gHOEffects_room2);
  EXPECT_EQ(gStageTable[kStages[2]].effects, gHOEffects_room);
  EXPECT_EQ(gStageTable[kStages[0]].ambients, gHOAmbients_room);
  EXPECT_EQ(gStageTable[kStages[1]].ambients, gHOAmbients_room2);
  EXPECT_EQ(gStageTable[kStages[2]].ambients, gHOAmbients_room);
}

// The rows of a visit whose start state is not 0.
const std::map<int, int32_t> kStartStates[] = {
    {{81, 2}, {84, 2}, {82, 4}, {83, 5}, {85, 3}},
    {{81, 2}, {82, 4}, {83, 4}, {86, 3}, {87, 3}, {35, 6}, {36, 6}, {37, 6}, {85, 7}},
    {},
};
const std::vector<std::string> kStoryEntries[] = {
    {"rm_hammer", "rm_broom", "rm_book"},
    {"rm_pitcher", "rm_bluediamond", "rm_pitcher_full"},
    {},
};

TEST(RoomTables, ANewGameHidesTheStoryRowsAndPutsTheStoryItemsFirst) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> wantedInRoom;
    for (int v = 0; v < 3; ++v) {
      const StageProgress& p = progress.GetStageProgress(kStages[v]);
      SCOPED_TRACE("visit " + std::to_string(v + 1) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, kStartStates[v]);
      // Later visits pick names the earlier ones did not.
      const scenerows::PickedList list = scenerows::PickedFindList(p, kVisits[v], v == 2);
      ASSERT_NO_FATAL_FAILURE(scenerows::ExpectFindList(p, list, kStoryEntries[v], wantedInRoom));
      for (const scenerows::PickedEntry& d : list.entries) EXPECT_NE(d.index, kPlate);
    }
  }
}

}  // namespace
