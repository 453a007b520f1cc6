// The second forge's visits on the real screen: its reactions played by
// clicks. The first visit's drawing, box and orbs with the items the first
// forge hands on; the third visit's lamp.
#include "game/content/records.h"
#include "core/windows/window.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"

namespace {

constexpr int kVisit1 = 9;
constexpr int kVisit3 = 90;
constexpr int32_t kBellows = 27, kPowder = 28, kFirstForgeOrb = 29, kKey = 42;
constexpr int32_t kRag = 44, kOil = 45, kFlint = 43;

class HephaistosB : public LocationTest {
 protected:
  // The carried item released on its hotspot as fast as a player clicks,
  // without waiting for anything to fade; false when it stays in the bar.
  bool UseQuickly(int32_t item) {
    for (int frame = 0; frame < 200 && Carried(item); ++frame) {
      if (frame % 2 == 0 && scene->GetState() == C_HOLogic::kStatePlaying && !HOBot::IsItemFlying() &&
          !bot.UseStep(*scene, item))
        break;
      stack->Frame(kFrameMs, 0xFF000000);
    }
    return !Carried(item);
  }

  // Powder and bellows: the plan, the sockets, the key, and the mahjong
  // solved by its bot.
  void BlowTheDrawingClean() {
    ASSERT_FALSE(Use(kBellows)) << "the bellows fit nothing before the powder";
    ASSERT_TRUE(Use(kPowder)) << Describe();
    EXPECT_EQ(State(85), kElemStateRemoved);
    EXPECT_EQ(State(86), kElemStateHotspotShown);
    EXPECT_TRUE(Shown(86));
    // The mahjong takes its bot a while.
    ASSERT_TRUE(UseQuickly(kBellows)) << Describe();
    ASSERT_TRUE(Settle(40000)) << Describe();
    EXPECT_EQ(State(86), kElemStateRemoved);
    EXPECT_EQ(State(87), kElemStateShown);
    for (int32_t socket = 88; socket <= 92; ++socket) EXPECT_EQ(State(socket), kElemStateHotspotShown) << socket;
    EXPECT_EQ(State(98), kElemStateItemShown);
    EXPECT_EQ(State(99), kElemStateHotspotShown);
    EXPECT_TRUE(Shown(98));
  }
};

TEST_F(HephaistosB, TheDrawingTheBoxAndTheOrbsPlacedQuicklyInAnyOrder) {
  NewGameAt(kVisit1, {kBellows, kPowder, kFirstForgeOrb});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(64));
  EXPECT_FALSE(Shown(68));
  BlowTheDrawingClean();

  ASSERT_TRUE(Find(98));
  EXPECT_TRUE(Carried(kKey));
  ASSERT_TRUE(Use(kKey)) << Describe();
  EXPECT_EQ(State(56), kElemStateRemoved);
  EXPECT_EQ(State(57), kElemStateShown);
  // The four orbs, each its own item.
  const std::pair<int32_t, int32_t> orbs[] = {{64, 41}, {66, 40}, {67, 39}, {68, 38}};
  for (const auto& [row, item] : orbs) {
    ASSERT_TRUE(Find(row)) << row;
    EXPECT_EQ(State(row), kElemStateRemoved) << row;
    EXPECT_TRUE(Carried(item)) << item;
  }

  // Back to front and one after another while the last socket still fades;
  // each socket shows its own orb.
  for (int32_t item : {41, kFirstForgeOrb, 40, 38, 39}) ASSERT_TRUE(UseQuickly(item)) << item << ": " << Describe();
  ASSERT_TRUE(Settle());
  const std::pair<int32_t, int32_t> sockets[] = {{88, 93}, {89, 94}, {90, 95}, {91, 96}, {92, 97}};
  for (const auto& [socket, picture] : sockets) {
    EXPECT_EQ(State(socket), kElemStateRemoved) << socket;
    EXPECT_EQ(State(picture), kElemStateShown) << picture;
    EXPECT_TRUE(Shown(picture)) << picture;
  }

  // The plan viewed once in its close-up, whose window picture never shows
  // in the scene; the rest by the bot.
  EXPECT_FALSE(Shown(100));
  ASSERT_TRUE(Press(99)) << Describe();
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(State(99), kElemStateRemoved);
  std::string why;
  ASSERT_TRUE(PlayToWin(why)) << why;
  const StageProgress& won = GetPlayerProgress()->GetStageProgress(kVisit1);
  EXPECT_EQ(won.elementStates[99], kElemStateRemoved);
  EXPECT_EQ(won.elementStates[100], kElemStateHidden);
}

TEST_F(HephaistosB, ComingBackAfterTheBellowsKeepsThePlanAndLeavesTheMahjongSolved) {
  NewGameAt(kVisit1, {kBellows, kPowder, kFirstForgeOrb});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  BlowTheDrawingClean();
  ASSERT_NE(Reenter(), nullptr) << Describe();
  // Nothing opens on top of the rebuilt scene (frames that answer nothing).
  for (int n = 0; n < 60; ++n) stack->Frame(kFrameMs, 0xFF000000);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_EQ(scene->GetQueuedPuzzle(), -1);
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), -1);
  ASSERT_NE(Top(), nullptr);
  EXPECT_NE(Top()->FindChild("hogamewindow", -1), nullptr);
  EXPECT_FALSE(Shown(85));
  EXPECT_FALSE(Shown(86));
  EXPECT_TRUE(Shown(87));
  for (int32_t id : {88, 89, 90, 91, 92, 98, 99}) EXPECT_TRUE(Shown(id)) << id;
  EXPECT_FALSE(Shown(100));
}

TEST_F(HephaistosB, TheLampCleanedFilledAndLitShowsThePearl) {
  NewGameAt(kVisit3);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  for (int32_t row : {78, 79, 80}) ASSERT_TRUE(Find(row)) << row;
  for (int32_t item : {kFlint, kRag, kOil}) EXPECT_TRUE(Carried(item)) << item;
  EXPECT_FALSE(Use(kOil)) << "the oil fits only the cleaned lamp";
  EXPECT_FALSE(Use(kFlint)) << "the flint fits only the filled lamp";
  ASSERT_TRUE(Use(kRag)) << Describe();
  EXPECT_EQ(State(82), kElemStateHotspotShown);
  ASSERT_TRUE(Use(kOil)) << Describe();
  EXPECT_EQ(State(83), kElemStateHotspotShown);
  ASSERT_TRUE(Use(kFlint)) << Describe();
  for (int32_t id : {84, 85, 87}) EXPECT_EQ(State(id), kElemStateShown) << id;
  for (int32_t id : {86, 88}) EXPECT_EQ(State(id), kElemStateHidden) << id;
  EXPECT_EQ(State(89), kElemStateItemShown);

  // The lit room stays lit when the player comes back.
  ASSERT_NE(Reenter(), nullptr) << Describe();
  for (int32_t id : {84, 85, 87, 89}) EXPECT_TRUE(Shown(id)) << id;
  for (int32_t id : {81, 82, 83, 86, 88}) EXPECT_FALSE(Shown(id)) << id;
  // The pearl counts for its entry and enters no bag.
  const std::vector<int32_t> before = GetPlayerProgress()->GetInventory().GetCarried();
  ASSERT_TRUE(Find(89));
  EXPECT_EQ(State(89), kElemStateRemoved);
  EXPECT_EQ(GetPlayerProgress()->GetInventory().GetCarried(), before);
}

}  // namespace

std::vector<VisitCase> HephaistosBVisits() {
  // The bot wins without a look at the plan (row 99 stays shown), which the
  // visit allows: the plan's close-up spot lies clear of the key.
  std::vector<std::pair<int32_t, int32_t>> first = {{56, 1}, {57, 6}, {85, 1}, {86, 1}, {87, 6}, {98, 1}, {99, 4}, {100, 7}};
  for (int32_t row : {64, 66, 67, 68}) first.push_back({row, 1});
  for (int32_t socket = 88; socket <= 92; ++socket) first.push_back({socket, 1});
  for (int32_t picture = 93; picture <= 97; ++picture) first.push_back({picture, 6});
  return {
      {"hephaistos_b1", kVisit1, {kBellows, kPowder, kFirstForgeOrb}, first},
      {"hephaistos_b2", 26, {}, {{79, 6}}},
      {"hephaistos_b3",
       kVisit3,
       {},
       {{78, 1}, {79, 1}, {80, 1}, {81, 1}, {82, 1}, {83, 1}, {84, 6}, {85, 6}, {86, 7}, {87, 6}, {88, 7}, {89, 1}}},
  };
}
