// The room's visits on the real screen: its reactions played by clicks.
#include "core/widgets/text.h"
#include "game/shell/effects/fxsprite.h"
#include "game/hiddenobject/hologic.h"
#include "locationtesting.h"

std::vector<VisitCase> RoomVisits() {
  return {
      {"room1", 21, {}, {{81, 1}, {82, 1}, {83, 1}, {84, 1}, {85, 1}}},
      // The flame stays out and the close-up's picture is never shown.
      {"room2", 27, {}, {{81, 1}, {82, 1}, {83, 1}, {84, 1}, {85, 7}, {86, 1}, {87, 1}, {88, 7}}},
      {"room3", 36, {}, {}},
  };
}

namespace {

constexpr int32_t kBroom = 50, kHammer = 51, kPitcher = 52, kFullPitcher = 53;

class RoomReactions : public LocationTest {
 protected:
  // A click on the item row of this id, then plain frames: what it opens
  // stays open.
  void ClickItem(int32_t id) {
    std::vector<C_PictureEntity>& items = scene->GetItemEntities();
    for (size_t i = 0; i < items.size(); ++i) {
      TPoint at;
      if (items[i].GetId() != id) continue;
      ASSERT_TRUE(HOBot::PointOf(*scene, static_cast<int32_t>(i), at)) << Describe();
      stack->ClickAt(at);
      for (int n = 0; n < 120; ++n) stack->Frame(kFrameMs, 0xFF000000);
      return;
    }
    FAIL() << "no item row " << id;
  }
  const C_PictureEntity& Flame() { return *static_cast<const C_PictureEntity*>(Entity(88)); }
};

TEST_F(RoomReactions, TheHammerBreaksTheVaseTheBroomSweepsTheShardsAndTheBookTells) {
  NewGameAt(21);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(82));
  EXPECT_FALSE(Shown(83));
  EXPECT_FALSE(Shown(85));
  ASSERT_TRUE(Find(81)) << Describe();
  ASSERT_TRUE(Carried(kHammer));
  ASSERT_TRUE(Use(kHammer)) << Describe();
  EXPECT_EQ(State(82), 1);
  EXPECT_EQ(State(83), 4);
  EXPECT_TRUE(Shown(83));

  // Back later: the shards lie where the vase stood.
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_FALSE(Shown(82));
  EXPECT_TRUE(Shown(83));
  EXPECT_FALSE(Shown(85));

  ASSERT_TRUE(Find(84)) << Describe();
  ASSERT_TRUE(Use(kBroom)) << Describe();
  EXPECT_EQ(State(83), 1);
  EXPECT_EQ(State(85), 2);
  EXPECT_TRUE(Shown(85));
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_FALSE(Shown(82));
  EXPECT_FALSE(Shown(83));
  EXPECT_TRUE(Shown(85));

  // The book enters no bar: it opens its dialog.
  ClickItem(85);
  TWindow* top = Top();
  TWindow* text = top ? top->FindChild("hotspotdialogtext", -1) : nullptr;
  ASSERT_NE(text, nullptr) << Describe();
  EXPECT_EQ(static_cast<TText*>(text)->GetLabel().View(), stack->strings.GetString("hs_room1_book").View());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(State(85), 1);
  std::string why;
  EXPECT_TRUE(PlayToWin(why)) << why;
}

TEST_F(RoomReactions, TheFullPitcherPutsTheFlameOutForGoodAndTheCloseUpGivesTheDiamond) {
  NewGameAt(27);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(88));
  EXPECT_EQ(Playing("009"), 1u);
  ASSERT_TRUE(Find(81)) << Describe();
  ASSERT_TRUE(Use(kPitcher)) << Describe();
  // Filled at the water and straight into the bar.
  EXPECT_TRUE(Carried(kFullPitcher));
  EXPECT_EQ(State(87), 1);

  ASSERT_TRUE(Use(kFullPitcher)) << Describe();
  EXPECT_EQ(State(88), 7);
  EXPECT_FALSE(Shown(88));
  ASSERT_NE(Flame().GetEffect(), nullptr);
  EXPECT_FALSE(Flame().GetEffect()->IsVisible());
  EXPECT_EQ(Playing("009"), 0u);
  EXPECT_EQ(State(84), 4);
  EXPECT_TRUE(Shown(84));

  // A rebuild leaves the flame out and its sound silent.
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_FALSE(Shown(88));
  EXPECT_FALSE(Flame().GetEffect()->IsVisible());
  EXPECT_EQ(Playing("009"), 0u);
  EXPECT_TRUE(Shown(84));

  ASSERT_TRUE(Press(84)) << Describe();
  EXPECT_EQ(State(86), 1);
  EXPECT_EQ(State(84), 1);
  EXPECT_EQ(State(85), 7) << "the close-up's picture stays out of the scene";
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_FALSE(Shown(84));
}

TEST_F(RoomReactions, TheBurningFlamesSoundEndsWithTheSceneAndDoesNotStack) {
  NewGameAt(27);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_EQ(Playing("009"), 1u);
  ASSERT_TRUE(LeaveByMap());
  EXPECT_EQ(Playing("009"), 0u) << "nothing of the room plays on the map";
  ASSERT_NE(OpenVisit(), nullptr);
  EXPECT_TRUE(Shown(88));
  EXPECT_EQ(Playing("009"), 1u);
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_EQ(Playing("009"), 1u);
}

}  // namespace
