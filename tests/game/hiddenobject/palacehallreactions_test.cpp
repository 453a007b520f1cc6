// The palace hall's visits on the real screen: its reactions played by
// clicks. The first visit's ornaments open navigation boards that crumble
// the tablet; the third visit's couch is cut open and unlocked.
#include "core/windows/window.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"

namespace {

constexpr int kVisit1 = 20;
constexpr int kVisit3 = 43;
constexpr int32_t kPearl = 85, kFirstTablet = 86;
constexpr int32_t kKnife = 46, kSilverKey = 47, kGoldenKey = 48, kCubes = 49;
constexpr int32_t kCouch = 89, kGoldenLock = 90, kSilverLock = 91;

// The ornaments in the order their boards are solved.
struct BoardOrder {
  const char* name;
  int32_t ornaments[3];
};
void PrintTo(const BoardOrder& o, std::ostream* os) { *os << o.name; }

class PalaceHallBoards : public LocationTest, public ::testing::WithParamInterface<BoardOrder> {
 protected:
  // Some deals take the board's bot longer than a press waits; the states
  // checked after it tell whether the board opened at all.
  bool PressAndSolve(int32_t id) { return Press(id) || Settle(20000); }
};

TEST_P(PalaceHallBoards, EachSolvedBoardCrumblesTheTabletAndTheThirdLeavesThePearl) {
  NewGameAt(kVisit1);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kPearl));
  const std::vector<int32_t> carried = GetPlayerProgress()->GetInventory().GetCarried();
  for (int solved = 1; solved <= 3; ++solved) {
    const int32_t ornament = GetParam().ornaments[solved - 1];
    SCOPED_TRACE("board " + std::to_string(solved) + " from row " + std::to_string(ornament));
    // Pressed, the ornament opens its board; the bot solves it.
    ASSERT_TRUE(PressAndSolve(ornament)) << Describe();
    EXPECT_EQ(State(ornament), kElemStateHotspotHidden);
    EXPECT_FALSE(Shown(ornament));
    // The tablet follows the number of boards solved, not which ones.
    for (int32_t stage = 1; stage <= 3; ++stage) {
      const int32_t row = kFirstTablet + stage - 1;
      const int32_t expected = stage <= solved ? kElemStateRemoved : stage == solved + 1 ? kElemStateShown : kElemStateHidden;
      EXPECT_EQ(State(row), expected) << "tablet " << row;
      EXPECT_EQ(Shown(row), stage == solved + 1) << "tablet " << row;
    }
    EXPECT_EQ(State(kPearl), solved == 3 ? kElemStateItemShown : kElemStateItemHidden);
    if (solved == 1) {
      // Coming back keeps the solved ornament gone and the next tablet shown.
      ASSERT_NE(Reenter(), nullptr) << Describe();
      EXPECT_FALSE(Shown(ornament));
      EXPECT_FALSE(Shown(kFirstTablet));
      EXPECT_TRUE(Shown(kFirstTablet + 1));
      for (int32_t other : {GetParam().ornaments[1], GetParam().ornaments[2]}) EXPECT_TRUE(Shown(other)) << other;
    }
  }
  // The pearl counts for its entry and enters no bag.
  ASSERT_TRUE(Find(kPearl));
  EXPECT_EQ(State(kPearl), kElemStateRemoved);
  EXPECT_EQ(GetPlayerProgress()->GetInventory().GetCarried(), carried);
}

INSTANTIATE_TEST_SUITE_P(PalaceHall, PalaceHallBoards,
                         ::testing::Values(BoardOrder{"InRowOrder", {89, 90, 91}},
                                           BoardOrder{"LastFirst", {91, 89, 90}}),
                         [](const ::testing::TestParamInfo<BoardOrder>& info) { return std::string(info.param.name); });

// The two keys in either order; the second follows the first while its lock
// still fades.
struct KeyOrder {
  const char* name;
  int32_t first, firstLock, firstPicture, second;
};
void PrintTo(const KeyOrder& o, std::ostream* os) { *os << o.name; }

class PalaceHallCouch : public LocationTest, public ::testing::WithParamInterface<KeyOrder> {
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
};

TEST_P(PalaceHallCouch, TheKnifeBaresTheLocksAndTheSecondKeyOpensTheCouch) {
  const KeyOrder& o = GetParam();
  NewGameAt(kVisit3);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  for (int32_t row : {92, 93, 94}) ASSERT_TRUE(Find(row)) << row;
  for (int32_t item : {kKnife, kSilverKey, kGoldenKey}) EXPECT_TRUE(Carried(item)) << item;
  EXPECT_FALSE(Use(o.first)) << "the locks stay hidden until the knife";

  ASSERT_TRUE(Use(kKnife)) << Describe();
  EXPECT_EQ(State(kCouch), kElemStateRemoved);
  EXPECT_EQ(State(85), kElemStateShown);
  for (int32_t lock : {kGoldenLock, kSilverLock}) EXPECT_EQ(State(lock), kElemStateHotspotShown) << lock;

  ASSERT_TRUE(UseQuickly(o.first)) << Describe();
  EXPECT_EQ(State(o.firstPicture), kElemStateShown);
  EXPECT_EQ(State(88), kElemStateHidden) << "one key opens nothing";
  ASSERT_TRUE(UseQuickly(o.second)) << Describe();
  EXPECT_FALSE(scene->GetHotspotEntities().empty());
  // The first lock was still fading when the second key turned.
  for (const C_PictureEntity& lock : scene->GetHotspotEntities())
    if (lock.GetId() == o.firstLock) {
      EXPECT_FALSE(lock.IsHidden()) << "the keys came too slowly to test a quick pair";
    }
  // The inlay opens and is solved by its bot; the couch stays open.
  ASSERT_TRUE(Settle()) << Describe();
  for (int32_t id : {85, 86, 87, 88}) EXPECT_EQ(State(id), kElemStateShown) << id;
  for (int32_t id : {kCouch, kGoldenLock, kSilverLock}) EXPECT_EQ(State(id), kElemStateRemoved) << id;
  EXPECT_EQ(State(95), kElemStateItemShown);
  ASSERT_TRUE(Find(95));
  EXPECT_TRUE(Carried(kCubes));
}

INSTANTIATE_TEST_SUITE_P(PalaceHall, PalaceHallCouch,
                         ::testing::Values(KeyOrder{"SilverFirst", kSilverKey, kSilverLock, 87, kGoldenKey},
                                           KeyOrder{"GoldenFirst", kGoldenKey, kGoldenLock, 86, kSilverKey}),
                         [](const ::testing::TestParamInfo<KeyOrder>& info) { return std::string(info.param.name); });

}  // namespace

std::vector<VisitCase> PalaceHallVisits() {
  return {
      {"palacehall1", kVisit1, {}, {{85, 1}, {86, 1}, {87, 1}, {88, 1}, {89, 5}, {90, 5}, {91, 5}}},
      {"palacehall2", 29, {}, {}},
      {"palacehall3",
       kVisit3,
       {},
       {{85, 6}, {86, 6}, {87, 6}, {88, 6}, {89, 1}, {90, 1}, {91, 1}, {92, 1}, {93, 1}, {94, 1}, {95, 1}}},
  };
}
