// The speech bubble: which balloon holds a label, how long it stays after the
// pointer moves, when it may show, and the remark on a useless click.
#include <set>

#include "core/base/random.h"
#include "core/text/textlayout.h"
#include "game/shell/bag/inventory.h"
#include "hotesting.h"

namespace {

// Opens a visit with balloon pictures of chosen widths, so a test can tell which balloon was
// picked and count how often it was drawn.
class HOBubble : public HOSceneTest {
 protected:
  // A playing visit with one item and the four balloons at the widths given.
  void Play(std::array<int, 4> widths = {100, 200, 300, 400}) {
    // The pictures are registered before the visit opens. A test that changes the widths later has
    // to call InitBubble() again before it shows a bubble.
    Balloons(widths);
    Picture("t/a", 40, 40);
    SceneElement item = Item(0, "a");
    item.picture = "t/a";
    stages.SetElements(kWordStage, {item});
    NewGame(kWordStage);
    Want({0});
    ASSERT_NE(Open(), nullptr);
    ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  }
  void Balloons(std::array<int, 4> widths) {
    for (int i = 0; i < 4; ++i)
      balloons[i] = TestPicture::Register(*assets, "graphics/gui/gui_bubble0" + std::to_string(i + 1), widths[i], 48, true);
  }
  // Index of the first balloon that is not hidden, or -1 when all four are.
  int Shown() const {
    for (int i = 0; i < 4; ++i)
      if (!scene->GetBubble().balloons[i].IsHidden()) return i;
    return -1;
  }
  int TextWidth() const {
    TRect r;
    scene->GetBubble().layout->GetBounds(r, 1.0f);
    return r.right - r.left;
  }
  // A shownAt of zero means that no bubble is up.
  bool OnScreen() const { return scene->GetBubble().shownAt != 0; }

  std::array<std::shared_ptr<TestPicture>, 4> balloons;
};

TEST_F(HOBubble, TheNarrowestBalloonMoreThan18PixelsWiderThanTheTextHoldsIt) {
  Play();
  scene->ShowBubble("a label of some length", false);
  // The text is measured first and the balloons are sized from it, so the cases hold whatever
  // width the font gives.
  const int w = TextWidth();
  ASSERT_GT(w, 0);
  struct Case {
    std::array<int, 4> extra;  // each balloon's width minus the text's
    int chosen;
  };
  // The limit is strict: 18 pixels extra is too narrow and 19 is enough, so {18, 19, 40, 50} picks
  // balloon 1.
  const Case cases[] = {
      {{19, 30, 40, 50}, 0}, {{18, 19, 40, 50}, 1}, {{0, 10, 30, 50}, 2},
      {{-5, 0, 10, 18}, 3},  // none is wide enough: the widest
      {{-60, -50, -40, -20}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    Balloons({w + c.extra[0], w + c.extra[1], w + c.extra[2], w + c.extra[3]});
    scene->InitBubble();
    scene->ShowBubble("a label of some length", false);
    EXPECT_EQ(Shown(), c.chosen);
    // Half the extra width, in whole pixels, is added to 101: 19 extra gives 110, and a balloon 20
    // too narrow gives 91.
    EXPECT_EQ(scene->GetBubble().pos.x, 101.0f + static_cast<float>(c.extra[c.chosen] / 2)) << "centred";
    EXPECT_EQ(scene->GetBubble().pos.y, 441.0f);
  }
}

TEST_F(HOBubble, ABubbleStays300Or1900MsAfterThePointerMoves) {
  Play();
  for (bool longHold : {false, true}) {
    SCOPED_TRACE(longHold);
    const uint32_t hold = longHold ? 1900 : 300;
    scene->ShowBubble("hs_a", longHold);
    EXPECT_EQ(scene->GetBubble().textId, "hs_a");
    // The hold time does not run while the pointer rests, so even the short bubble outlives these
    // 200 ticks.
    for (int n = 0; n < 200; ++n) Tick();  // 3.2 s with the pointer resting
    EXPECT_TRUE(OnScreen());
    const int before = balloons[0]->draws;
    Tick();
    EXPECT_GT(balloons[0]->draws, before) << "drawn while shown";

    scene->OnMouseMove(TPoint(700, 100));
    // For the 300 ms hold the ticks add up to 280, 296 and 312 ms after the move, so the bubble is
    // still up at the second check and gone at the third. The long hold runs 1880, 1896 and 1912.
    Tick(hold - 20);
    EXPECT_TRUE(OnScreen());
    Tick(16);
    EXPECT_TRUE(OnScreen()) << "4 ms left";
    Tick(16);
    EXPECT_FALSE(OnScreen());
    const int gone = balloons[0]->draws;
    Tick();
    EXPECT_EQ(balloons[0]->draws, gone) << "not drawn once gone";
  }
}

TEST_F(HOBubble, ShowsOnlyWhilePlaying) {
  Play();
  const struct {
    int32_t state;
    bool shows;
  } cases[] = {{C_HOLogic::kStatePlaying, true},
               {C_HOLogic::kStateDialogOpen, false},
               {C_HOLogic::kStatePenalty, false},
               {C_HOLogic::kStateTutorialQuestion, false},
               {C_HOLogic::kStateTutorialRunning, false}};  // the tutorial is not at step 3
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // Clears the bubble of the case before, which would otherwise pass for one shown in this
    // state.
    scene->InitBubble();
    scene->SetState(c.state);
    scene->ShowBubble("hs_a", true);
    EXPECT_EQ(scene->GetBubble().shown != 0, c.shows);
    EXPECT_EQ(Shown() != -1, c.shows);
  }
}

TEST_F(HOBubble, AScreenOpenedAboveTheSceneTakesTheBubbleAway) {
  // This fixture does not copy the pause script itself, so the test supplies it before the visit
  // opens.
  data.Write("scripts/pause.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/pause.lua"));
  Play();
  // Named where the pointer rests, as a hotspot is on a press.
  scene->ShowBubble("hs_a", true);
  Tick();
  ASSERT_TRUE(OnScreen());
  scene->ClickMenu();
  ASSERT_EQ(TopName(), "scripts/pause.lua");
  EXPECT_FALSE(OnScreen());
  // Back on top with the pointer still: nothing renews it.
  ClickWindow("resume");
  ASSERT_EQ(TopName(), "hogame");
  Tick();
  EXPECT_FALSE(OnScreen());
  EXPECT_EQ(scene->GetBubble().shown, 0);
}

TEST_F(HOBubble, AUselessClickShowsOneOfThreeRemarksByTheSeededRandom) {
  Play();
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // A second generator with the same seed makes the same first draw, which gives the expected
    // remark before the scene draws its own.
    TRandom same;
    same.Seed(seed);
    // Each remark has a third of the range: 999 gives the first, 1000 the second and 2000 the
    // third.
    const uint32_t r = same.NextUInt32() % 3000;
    const std::string expected = r < 1000 ? "bubble_error_01" : r < 2000 ? "bubble_error_02" : "bubble_error_03";
    // Seeded right before the call, so that the remark takes the first number of the sequence, as
    // the copy did.
    platform.GetRandom().Seed(seed);
    scene->ShowErrorBubble();
    EXPECT_EQ(std::string(scene->GetBubble().textId.View()), expected) << seed;
    EXPECT_TRUE(scene->GetBubble().longHold);
    seen.insert(expected);
  }
  // Guards the test itself: the forty seeds must reach all three remarks.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(HOBubble, ABarItemUnderThePointerIsNamedWhileNothingIsHeld) {
  Play();
  C_Inventory& bar = GetPlayerProgress()->GetInventory();
  int32_t item = -1;
  // Takes the first id that counts as an inventory item, so the test depends on no particular one.
  for (int32_t i = 0; i < kInventoryItemCount && item == -1; ++i)
    if (IsInventoryItem(i)) item = i;
  bar.AddItem(item);
  scene->OnMouseUp(TPoint(672, 545));  // the bag: the bar opens
  ASSERT_TRUE(scene->IsInventoryOpen());
  scene->OnMouseMove(TPoint(160, 545));
  EXPECT_EQ(scene->GetBubble().textId, bar.GetItemIdAtBarPosition(0));
  EXPECT_TRUE(scene->GetBubble().shown);
  EXPECT_FALSE(scene->GetBubble().longHold);

  // Removes the bubble from the hover above, so that the last check sees only what the move with
  // the item in hand does.
  scene->InitBubble();
  scene->OnMouseUp(TPoint(160, 545));  // picked up
  ASSERT_EQ(bar.GetHeldItem(), item);
  // One pixel further is a new move that still lies over the same place on the bar.
  scene->OnMouseMove(TPoint(161, 545));
  EXPECT_FALSE(scene->GetBubble().shown) << "a held item is not named";
}

}  // namespace
