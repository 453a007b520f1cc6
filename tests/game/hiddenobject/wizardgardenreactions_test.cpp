// The wizard's garden's visits on the real screen: its reactions played by clicks.
#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/content/records.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/reactions/scenereaction.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"

std::vector<VisitCase> WizardGardenVisits() {
  std::vector<std::pair<int32_t, int32_t>> first;
  for (int32_t n = 0; n < 4; ++n) {
    first.push_back({79 + n, kElemStateRemoved});  // the eye found
    first.push_back({83 + n, kElemStateRemoved});  // its hole used
    first.push_back({87 + n, kElemStateShown});    // the eye seated
  }
  first.insert(first.end(), {{91, kElemStateShown}, {92, kElemStateRemoved}});
  return {
      {"wizardgarden1", 70, {}, first},
      {"wizardgarden2", 77, {}, {{81, kElemStateShown}, {82, kElemStateShown}, {83, kElemStateShown}, {84, kElemStateShown}}},
      {"wizardgarden3",
       83,
       {},
       {{79, kElemStateRemoved},
        {80, kElemStateRemoved},
        {81, kElemStateRemoved},
        {82, kElemStateRemoved},
        {83, kElemStateRemoved},
        {84, kElemStateRemoved},
        {85, kElemStateRemoved},
        {86, kElemStateShown}}},
  };
}

namespace {

constexpr int kFirstVisit = 70, kThirdVisit = 83;
constexpr int32_t kFirstEye = 110, kEyeAction = 109;
constexpr int32_t kFirstEyeRow = 79, kFirstHole = 83, kFirstSmallEye = 87, kMouth = 91, kJewel = 92;
constexpr int32_t kPitcher = 114, kShovel = 115, kLeaf = 116, kFullPitcher = 117, kShovelOfSoil = 118;
constexpr int32_t kPitcherRow = 79, kShovelRow = 80, kLeafRow = 81, kWater = 82, kFullPitcherRow = 83, kSoil = 84,
                  kDirtRow = 85, kDugSoil = 86;
constexpr int32_t kPortKey = 96;

TVec2 PointOf(const SceneElement& row) { return TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y)); }

class WizardGarden : public LocationTest {
 protected:
  void FindAllEyes() {
    for (int32_t n = 0; n < 4; ++n) ASSERT_TRUE(Find(kFirstEyeRow + n)) << Describe();
    for (int32_t n = 0; n < 4; ++n) ASSERT_TRUE(Carried(kFirstEye + n));
  }
  // The statue as the player sees it: which small eyes show, the mouth, the jewel.
  void ExpectStatue(const std::vector<int32_t>& usedHoles) {
    for (int32_t hole = kFirstHole; hole < kFirstHole + 4; ++hole) {
      const bool used = std::find(usedHoles.begin(), usedHoles.end(), hole) != usedHoles.end();
      const int32_t eye = kFirstSmallEye + hole - kFirstHole;
      EXPECT_EQ(Shown(eye), used) << "small eye " << eye;
      EXPECT_EQ(State(eye), used ? kElemStateShown : kElemStateHidden) << "small eye " << eye;
      EXPECT_EQ(Shown(hole), !used) << "hole " << hole;
      EXPECT_EQ(State(hole), used ? kElemStateRemoved : kElemStateHotspotShown) << "hole " << hole;
    }
    const bool open = usedHoles.size() == 4;
    EXPECT_EQ(Shown(kMouth), open);
    EXPECT_EQ(State(kMouth), open ? kElemStateShown : kElemStateHidden);
    EXPECT_EQ(Shown(kJewel), open);
    EXPECT_EQ(State(kJewel), open ? kElemStateItemShown : kElemStateItemHidden);
  }
};

struct EyeOrder {
  const char* name;
  std::array<int32_t, 4> eyes;   // the carried eyes in the order they are used
  std::array<int32_t, 4> holes;  // the hole rows they go into
  int reenterAfter = -1;         // leave and come back after this many
};

void PrintTo(const EyeOrder& o, std::ostream* os) { *os << o.name; }

class WizardGardenEyes : public WizardGarden, public ::testing::WithParamInterface<EyeOrder> {};

// Whichever eye goes into whichever hole, the hole shows its own small eye
// with one sparkle there; the fourth opens the mouth on the jewel with the
// mouth's sparkle alone.
TEST_P(WizardGardenEyes, TheHoleShowsItsOwnEyeAndTheFourthOpensTheMouth) {
  const EyeOrder& order = GetParam();
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  FindAllEyes();
  EXPECT_EQ(Remaining("gr_eye"), 0);
  EXPECT_EQ(Remaining("gr_jewel"), 1) << "on the list from the start";
  ExpectStatue({});
  std::vector<int32_t> used;
  for (size_t k = 0; k < 4; ++k) {
    const int32_t eye = order.eyes[k], hole = order.holes[k];
    SCOPED_TRACE("eye " + std::to_string(eye) + " into hole " + std::to_string(hole));
    const auto sparklesBefore = Effects("effects/win_hot.lua");
    const auto mouthBefore = Effects("effects/compare_orgasm.lua");
    ASSERT_TRUE(Hold(eye)) << Describe();
    // Counted about the release: a sound ends in real time, which a slow
    // machine's frames let pass.
    const size_t eyeSounds = Playing("000");
    ReleaseOver(hole);
    EXPECT_EQ(Playing("000"), eyeSounds + 1) << "the seated eye's sound";
    const size_t jewelSounds = Playing("018");
    EXPECT_FALSE(Carried(eye));
    used.push_back(hole);
    const auto sparkles = StartedSince("effects/win_hot.lua", sparklesBefore);
    const auto mouth = StartedSince("effects/compare_orgasm.lua", mouthBefore);
    ASSERT_TRUE(Settle()) << Describe();  // the hole fades out
    ExpectStatue(used);
    const TVec2 seat = PointOf(gHOElements_wizardgarden1[kFirstSmallEye + hole - kFirstHole]);
    if (k < 3) {
      EXPECT_EQ(sparkles, std::vector<TVec2>{seat});
      EXPECT_TRUE(mouth.empty());
    } else {
      EXPECT_TRUE(sparkles.empty()) << "one effect an action";
      EXPECT_EQ(mouth, std::vector<TVec2>{TVec2(578, 154)});
      EXPECT_EQ(jewelSounds, 1u) << "the jewel's sound";
    }
    if (static_cast<int>(k) + 1 == order.reenterAfter) {
      ASSERT_NE(Reenter(), nullptr);
      ExpectStatue(used);
    }
  }
  ASSERT_TRUE(Find(kJewel)) << Describe();
  EXPECT_EQ(State(kJewel), kElemStateRemoved);
  EXPECT_EQ(Remaining("gr_jewel"), 0);
  EXPECT_FALSE(Carried(1101)) << "the jewel is counted, never carried";
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_TRUE(Shown(kMouth));
  EXPECT_FALSE(Shown(kJewel));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, WizardGardenEyes,
    ::testing::Values(EyeOrder{"EachEyeIntoItsOwnHole", {110, 111, 112, 113}, {83, 84, 85, 86}},
                      EyeOrder{"CrossedLeavingAfterTwo", {110, 111, 112, 113}, {86, 85, 84, 83}, 2},
                      EyeOrder{"MixedLeavingAfterThree", {113, 110, 112, 111}, {85, 83, 86, 84}, 3}),
    [](const ::testing::TestParamInfo<EyeOrder>& info) { return std::string(info.param.name); });

// An item that is no dragon eye flies back from a hole and changes nothing.
TEST_F(WizardGarden, AnItemOfAnotherPlaceFliesBackFromAHole) {
  NewGameAt(kFirstVisit, {kPortKey, kPitcher});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  for (int32_t item : {kPortKey, kPitcher}) {
    SCOPED_TRACE("item " + std::to_string(item));
    ASSERT_TRUE(Hold(item)) << Describe();
    ReleaseOver(kFirstHole + 1);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_TRUE(Carried(item)) << "back in the bar";
    EXPECT_EQ(Bar().GetHeldItem(), -1);
    ExpectStatue({});
  }
}

// The reaction reads the hole from the index of the hotspot that took the
// eye; an index that names no hotspot of the scene changes nothing.
TEST_F(WizardGarden, AnEyeActionWithAnIndexOutsideTheHotspotsChangesNothing) {
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  const Reaction* eyes = FindReaction(kEyeAction);
  ASSERT_NE(eyes, nullptr);
  const int32_t holes = static_cast<int32_t>(scene->GetHotspotEntities().size());
  ASSERT_EQ(holes, 4);
  const StageProgress before = GetPlayerProgress()->GetStageProgress(kFirstVisit);
  for (int32_t index : {-1, holes, holes + 7}) {
    SCOPED_TRACE("index " + std::to_string(index));
    scene->GetEffectRequest().playNow = false;
    SceneReaction reaction(*scene, index);
    eyes->run(reaction);
    EXPECT_EQ(reaction.Result(), -1);
    EXPECT_FALSE(scene->GetEffectRequest().playNow);
    ExpectStatue({});
    const StageProgress& after = GetPlayerProgress()->GetStageProgress(kFirstVisit);
    for (int id = 0; id < kElementStates; ++id) EXPECT_EQ(after.elementStates[id], before.elementStates[id]) << id;
  }
  EXPECT_EQ(Playing("000"), 0u);
  // The last index names the fourth hole: its own small eye shows.
  SceneReaction reaction(*scene, holes - 1);
  eyes->run(reaction);
  EXPECT_TRUE(Shown(kFirstSmallEye + 3));
  EXPECT_FALSE(Shown(kFirstSmallEye));
}

// The pitcher fills at the water and the shovel digs the soil; each product
// is collected at once. Anything else flies back from both. The leaf and
// both products leave the garden in the bar, once it is won and left.
TEST_F(WizardGarden, TheWateringChainsProductsStayCarriedAfterTheVisit) {
  NewGameAt(kThirdVisit, {kPortKey});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_EQ(Remaining("gr_pitcher_full"), 1);
  EXPECT_EQ(Remaining("gr_dirt"), 1);
  // A click where the hidden products lie finds nothing.
  for (int32_t row : {kFullPitcherRow, kDirtRow}) {
    Find(row);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_EQ(State(row), kElemStateItemHidden) << row;
    EXPECT_FALSE(Shown(row)) << row;
  }
  EXPECT_EQ(Remaining("gr_pitcher_full"), 1);
  EXPECT_EQ(Remaining("gr_dirt"), 1);
  for (int32_t row : {kShovelRow, kPitcherRow, kLeafRow}) ASSERT_TRUE(Find(row)) << Describe();
  for (int32_t item : {kPitcher, kShovel, kLeaf}) ASSERT_TRUE(Carried(item)) << item;

  const struct {
    int32_t item, hotspot;
  } misfits[] = {{kShovel, kWater}, {kPitcher, kSoil}, {kPortKey, kWater}, {kLeaf, kSoil}};
  for (const auto& m : misfits) {
    SCOPED_TRACE("item " + std::to_string(m.item) + " on row " + std::to_string(m.hotspot));
    ASSERT_TRUE(Hold(m.item)) << Describe();
    ReleaseOver(m.hotspot);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_TRUE(Carried(m.item));
    EXPECT_EQ(State(m.hotspot), kElemStateHotspotShown);
  }

  const auto sparklesBefore = Effects("effects/win_hot.lua");
  ASSERT_TRUE(Hold(kPitcher)) << Describe();
  ReleaseOver(kWater);
  EXPECT_TRUE(StartedSince("effects/win_hot.lua", sparklesBefore).empty());
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_FALSE(Carried(kPitcher));
  EXPECT_TRUE(Carried(kFullPitcher));
  EXPECT_EQ(State(kWater), kElemStateRemoved);
  EXPECT_EQ(State(kFullPitcherRow), kElemStateRemoved);
  EXPECT_EQ(Remaining("gr_pitcher_full"), 0);
  EXPECT_EQ(Playing("001"), 1u);
  // Its 0.2 s and the rest of its buffer's first half (5.9 s at its rate),
  // counted on the game's clock, however long the frames took.
  Frames(380);
  EXPECT_EQ(Playing("001"), 0u) << "the pouring has played out";

  ASSERT_TRUE(Hold(kShovel)) << Describe();
  ReleaseOver(kSoil);
  EXPECT_EQ(StartedSince("effects/win_hot.lua", sparklesBefore), std::vector<TVec2>{TVec2(594, 429)});
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_FALSE(Carried(kShovel));
  EXPECT_TRUE(Carried(kShovelOfSoil));
  EXPECT_EQ(State(kSoil), kElemStateRemoved);
  EXPECT_EQ(State(kDirtRow), kElemStateRemoved);
  EXPECT_EQ(State(kDugSoil), kElemStateShown);
  EXPECT_TRUE(Shown(kDugSoil));
  EXPECT_EQ(Remaining("gr_dirt"), 0);

  ASSERT_NE(Reenter(), nullptr);
  EXPECT_TRUE(Shown(kDugSoil));
  EXPECT_FALSE(Shown(kWater));
  EXPECT_FALSE(Shown(kSoil));
  EXPECT_FALSE(Shown(kFullPitcherRow));
  EXPECT_FALSE(Shown(kDirtRow));

  std::string why;
  ASSERT_TRUE(PlayToWin(why)) << why;
  EXPECT_TRUE(GetPlayerProgress()->GetStageProgress(kThirdVisit).done);
  for (int32_t item : {kLeaf, kFullPitcher, kShovelOfSoil, kPortKey}) EXPECT_TRUE(Carried(item)) << item;
}

}  // namespace
