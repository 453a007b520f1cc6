// Pointer releases and keys on a playing visit: finds, gems, misclicks, the
// strip, the tester keys and the pause.
#include "core/script/luaapi.h"
#include "core/script/script.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/fxsprite.h"
#include "hotesting.h"

namespace {

class HOInput : public HOSceneTest {
 protected:
  // Listed items a (row 0) and b (row 1), an unlisted item c (row 2), a gem
  // (row 3) and a hotspot under item a (row 4), each 40 x 40.
  C_PlayerProgress* Play() {
    for (const char* name : {"t/a", "t/b", "t/c", "t/gem", "t/hs"}) Picture(name, 40, 40);
    std::vector<SceneElement> rows = {Item(0, "a"), Item(1, "b"), Item(2, "c"), Row(3, kElemGem, "gem"),
                                      Row(4, kElemHotspot, "hs_a", 12)};
    const char* pictures[] = {"t/a", "t/b", "t/c", "t/gem", "t/hs"};
    const TPoint places[] = {{100, 100}, {200, 100}, {300, 100}, {400, 100}, {90, 90}};
    for (size_t r = 0; r < rows.size(); ++r) {
      rows[r].picture = pictures[r];
      rows[r].pos = places[r];
    }
    stages.SetElements(kWordStage, rows);
    C_PlayerProgress* progress = NewGame(kWordStage);
    Want({0, 1});
    EXPECT_NE(Open(), nullptr);
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    return progress;
  }
  void Release(int x, int y) { scene->OnMouseUp(TPoint(x, y)); }
  int32_t Found() {
    int32_t toFind = 0, found = 0;
    GetPlayerProgress()->GetFoundCounts(toFind, found);
    return found;
  }
};

TEST_F(HOInput, ReleasesOnItemsAndGems) {
  C_PlayerProgress* progress = Play();
  EXPECT_EQ(Label("gui_itemfoundtext"), "itemsfound 0/2");

  Release(210, 110);  // listed item b
  EXPECT_EQ(Found(), 1);
  EXPECT_EQ(progress->GetElementState(1), kElemStateRemoved);
  EXPECT_TRUE(scene->GetItemEntities()[1].IsDisabled());
  EXPECT_EQ(Label("gui_itemfoundtext"), "itemsfound 1/2");
  EXPECT_NE(scene->GetGoalEffectB(), nullptr);

  Release(310, 110);  // not on the list: nothing found
  EXPECT_EQ(Found(), 1);
  EXPECT_FALSE(scene->GetItemEntities()[2].IsDisabled());

  Release(410, 110);  // the gem
  int32_t total = 0, gems = 0;
  progress->GetGemCounts(total, gems);
  EXPECT_EQ(gems, 1);
  EXPECT_EQ(progress->GetElementState(3), kElemStateRemoved);
  EXPECT_EQ(Label("gui_gemfoundtext"), "gemsfound 1/100");
  EXPECT_TRUE(Shown("gui_gem"));
  EXPECT_EQ(Label("gui_gemactivetext"), "") << "no multiplier for one gem";
  Release(410, 110);  // the fading gem is disabled
  progress->GetGemCounts(total, gems);
  EXPECT_EQ(gems, 1);

  // The found item leaves its word once it has faded.
  for (int n = 0; n < 60 && !scene->GetItemEntities()[1].IsHidden(); ++n) Tick();
  EXPECT_TRUE(scene->GetItemEntities()[1].IsHidden());
  EXPECT_EQ(scene->GetFindList()[1].remaining, 0);
  EXPECT_NEAR(TextOf("HOName2")->GetAlpha(), 0.2f, 1e-6) << "a done word is greyed";
}

// Making a burst builds a script state, which costs more than a click may
// take: a find takes bursts made at an earlier frame, and the ones it
// replaces are closed at the next.
TEST_F(HOInput, AFindTakesPreparedGoalBurstsAndClosesTheReplacedOnesAtTheNextFrame) {
  Play();
  Tick();
  ASSERT_EQ(scene->GetSpareGoalEffects().size(), 2u);
  const std::vector<std::shared_ptr<TFxSprite>> spares = scene->GetSpareGoalEffects();
  std::weak_ptr<TFxSprite> oldA = scene->GetGoalEffectA(), oldB = scene->GetGoalEffectB();
  ASSERT_FALSE(oldA.expired());

  Release(210, 110);  // listed item b
  for (const std::shared_ptr<TFxSprite>* burst : {&scene->GetGoalEffectA(), &scene->GetGoalEffectB()}) {
    ASSERT_NE(*burst, nullptr);
    EXPECT_TRUE(*burst == spares[0] || *burst == spares[1]) << "a prepared burst";
    lua_State* L = (*burst)->GetParticleSystem().GetScript()->GetOwnState();
    lua_getglobal(L, "gGoalActive");
    EXPECT_TRUE(lua_toboolean(L, -1)) << "the burst emits";
    lua_pop(L, 1);
  }
  EXPECT_NE(scene->GetGoalEffectA(), scene->GetGoalEffectB());
  EXPECT_TRUE(scene->GetSpareGoalEffects().empty());
  EXPECT_FALSE(oldA.expired()) << "not closed during the click";

  // A second find in the same frame finds none prepared and makes its own.
  Release(110, 110);  // listed item a
  EXPECT_EQ(Found(), 2);
  ASSERT_NE(scene->GetGoalEffectA(), nullptr);
  EXPECT_TRUE(scene->GetGoalEffectA() != spares[0] && scene->GetGoalEffectA() != spares[1]);

  Tick();
  EXPECT_TRUE(oldA.expired());
  EXPECT_TRUE(oldB.expired());
  EXPECT_EQ(scene->GetSpareGoalEffects().size(), 2u) << "made again for the next find";
}

TEST_F(HOInput, WithTheBarShownAnItemOverAHotspotIsFoundFirst) {
  C_PlayerProgress* progress = Play();
  Release(672, 545);  // the bag opens the bar
  ASSERT_TRUE(scene->IsInventoryOpen());
  EXPECT_EQ(scene->GetBagButton().GetState(), C_ButtonEntity::kClicked);
  EXPECT_FALSE(Shown("gui_itemfoundtext"));
  Release(110, 110);  // item a over the hotspot
  EXPECT_EQ(progress->GetElementState(0), kElemStateRemoved);
  EXPECT_FALSE(scene->GetHotspotEntities()[0].IsDisabled()) << "the hotspot is not used";
  Release(672, 545);  // and closes it again
  EXPECT_FALSE(scene->IsInventoryOpen());
  EXPECT_TRUE(Shown("gui_itemfoundtext"));
}

TEST_F(HOInput, FourMisclicksWithinThreeSecondsStartThePenalty) {
  TWindow* cursors[4];
  for (TWindow*& cursor : cursors) root->AddChild(cursor = new TWindow, true);
  settings->SetCursorWindows(cursors[0], cursors[1], cursors[2], cursors[3]);
  Play();
  Release(600, 300);
  Release(600, 300);
  Release(20, 590);  // on the strip: never a misclick
  Release(600, 300);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_EQ(scene->GetMisclicks().count, 3);
  Release(600, 300);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePenalty);
  EXPECT_EQ(settings->GetCursorState(), kCursorNone);
  Release(210, 110);  // ignored during the penalty
  EXPECT_EQ(Found(), 0);
  // The spiral runs in the frames and gives the scene back.
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying, 1000), 0);
  EXPECT_EQ(settings->GetCursorState(), kCursorNormal);
}

TEST_F(HOInput, ASeriesOlderThanThreeSecondsStartsAgain) {
  Play();
  for (int k = 0; k < 3; ++k) Release(600, 300);
  for (int n = 0; n < 190; ++n) Tick();  // a little over 3 s
  Release(600, 300);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_EQ(scene->GetMisclicks().count, 1);
  // A find starts a new series with itself.
  Release(600, 300);
  Release(210, 110);
  EXPECT_EQ(scene->GetMisclicks().count, 1);
}

TEST_F(HOInput, TesterKeysOnlyWithTheCheatSwitch) {
  Play();
  scene->OnKeyDown('q', 0);
  scene->OnKeyDown(9, 0);
  EXPECT_FALSE(scene->IsFinishPending());
  EXPECT_EQ(scene->GetDebugMode(), 0);
  settings->SetTester(true);
  for (int expected : {1, 2, 0}) {
    scene->OnKeyDown(9, 0);
    EXPECT_EQ(scene->GetDebugMode(), expected);
  }
  scene->OnKeyDown(' ', 0);  // every listed item counted
  EXPECT_EQ(Found(), 2);
  scene->OnKeyDown('Q', 0);
  EXPECT_TRUE(scene->IsFinishPending());
}

TEST_F(HOInput, EscapeOpensThePauseWhilePlaying) {
  data.Write("scripts/pause.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/pause.lua"));
  Play();
  // As the platform hands Escape on: the key, then its character.
  auto escape = [this] {
    manager->HandleEvent(Event(kEventKeyDown, 700, 300, 27));
    manager->HandleEvent(Event(kEventChar, 700, 300, 27));
    manager->HandleEvent(Event(kEventKeyUp, 700, 300, 27));
    Tick();
  };
  scene->SetState(C_HOLogic::kStatePenalty);
  escape();
  EXPECT_NE(TopName(), "scripts/pause.lua");
  for (bool bagOpen : {false, true}) {
    SCOPED_TRACE(bagOpen ? "bag open" : "bag closed");
    scene->SetState(C_HOLogic::kStatePlaying);
    scene->ShowInventoryBar(bagOpen);
    escape();
    // The character that follows the key does not cancel the pause it opened.
    ASSERT_EQ(TopName(), "scripts/pause.lua");
    escape();
    EXPECT_EQ(TopName(), "hogame") << "Escape in the pause goes back to the visit";
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  }
  EXPECT_FALSE(LogHas("did not open"));
}

TEST_F(HOInput, AReleaseThroughTheWindowManagerReachesTheScene) {
  Play();
  manager->HandleEvent(Event(kEventMouseMove, 210, 110));
  manager->HandleEvent(Event(kEventMouseDown, 210, 110));
  manager->HandleEvent(Event(kEventMouseUp, 210, 110));
  manager->ProcessMessages();
  EXPECT_EQ(Found(), 1);
}

}  // namespace

namespace {

// Carried items used on a hotspot through the shown bar.
class HOCarried : public HOSceneTest {
 protected:
  // A shown hotspot at (500, 200) that takes item `accepts`, and sub-code
  // `subCode`; the items given are carried.
  void Play(int32_t accepts, int32_t subCode, std::initializer_list<int32_t> carried) {
    Picture("t/hs", 40, 40);
    Picture("t/a", 40, 40);
    SceneElement hotspot = Row(1, kElemHotspot, "hs_lock", accepts);
    hotspot.subCode = subCode;
    hotspot.picture = "t/hs";
    hotspot.pos = TPoint(500, 200);
    SceneElement item = Item(0, "a");
    item.picture = "t/a";
    stages.SetElements(kWordStage, {item, hotspot});
    C_PlayerProgress* progress = NewGame(kWordStage);
    Want({0});
    for (int32_t index : carried) progress->GetInventory().AddItem(index);
    ASSERT_NE(Open(), nullptr);
    ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    scene->OnMouseUp(TPoint(672, 545));  // the bag: the bar opens
    ASSERT_TRUE(scene->IsInventoryOpen());
  }
  // Picks up the item at bar position p and releases it on the hotspot.
  void UseOnHotspot(int position) {
    scene->OnMouseUp(TPoint(150 + 60 * position, 540));
    ASSERT_NE(Bar().GetHeldItem(), -1);
    scene->OnMouseUp(TPoint(510, 210));
  }
  C_Inventory& Bar() { return GetPlayerProgress()->GetInventory(); }
  static int32_t RealItem(int skip = 0) {
    for (int32_t i = 0; i < kInventoryItemCount; ++i)
      if (IsInventoryItem(i) && skip-- == 0) return i;
    return -1;
  }
  static int32_t GroupedItem(int32_t& group) {
    for (int32_t i = 0; i < kInventoryItemCount; ++i)
      if (IsInventoryItem(i) && gInventoryItems[i].group != -1) {
        group = gInventoryItems[i].group;
        return i;
      }
    return -1;
  }
};

TEST_F(HOCarried, TheItemTheHotspotTakesIsUsedUp) {
  const int32_t key = RealItem(), other = RealItem(1);
  Play(key, -1, {other, key});
  UseOnHotspot(1);
  EXPECT_FALSE(Bar().IsCarried(key));
  EXPECT_TRUE(Bar().IsCarried(other));
  EXPECT_EQ(GetPlayerProgress()->GetElementState(1), kElemStateRemoved);
  EXPECT_TRUE(scene->GetHotspotEntities()[0].IsDisabled());
  EXPECT_EQ(GetHotspotClickId(TPoint(510, 210)), 0) << "the used hotspot leaves the plane";
}

// The candle's group against a hotspot that takes another item by its code:
// the code and the group's number differ, so only the sub-code decides.
class HOGroupedItem : public HOCarried, public ::testing::WithParamInterface<bool> {};

TEST_P(HOGroupedItem, FitsByTheHotspotsSubCodeOnly) {
  const bool bySubCode = GetParam();
  int32_t group = -1;
  const int32_t candle = GroupedItem(group);
  ASSERT_NE(candle, -1);
  int32_t other = -1;
  for (int skip = 0; other == -1 || other == candle || other == group; ++skip) other = RealItem(skip);
  // With the group as its code instead, the hotspot must not take the candle.
  if (bySubCode)
    Play(other, group, {candle});
  else
    Play(group, group + 1, {candle});
  UseOnHotspot(0);
  for (int n = 0; n < 200 && Bar().IsBusy(); ++n) Tick();  // one that does not fit flies back
  EXPECT_EQ(Bar().IsCarried(candle), !bySubCode);
  EXPECT_EQ(GetPlayerProgress()->GetElementState(1) == kElemStateRemoved, bySubCode);
}

INSTANTIATE_TEST_SUITE_P(Carried, HOGroupedItem, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SubCodeIsTheGroup" : "OnlyTheCodeIsTheGroup");
                         });

TEST_F(HOCarried, AWrongItemFliesBackToItsOwnPlaceOnTheBar) {
  const int32_t key = RealItem(), other = RealItem(1), third = RealItem(2);
  Play(key, -1, {other, third});
  UseOnHotspot(0);
  EXPECT_TRUE(Bar().IsBusy()) << "flying back";
  EXPECT_EQ(Bar().GetHeldItem(), -1);
  EXPECT_EQ(std::string(scene->GetBubble().textId.View()).rfind("bubble_error_", 0), 0u) << "refused";
  EXPECT_NE(GetPlayerProgress()->GetElementState(1), kElemStateRemoved);
  EXPECT_FALSE(scene->GetHotspotEntities()[0].IsDisabled());
  // Its place waits for it: the item after it stays, and the empty place
  // holds nothing to pick up meanwhile.
  EXPECT_EQ(Bar().GetSlot(third)->button.GetPosition().x, kInventoryBarX + kInventoryBarSpacing);
  scene->OnMouseUp(TPoint(150, 540));
  EXPECT_EQ(Bar().GetHeldItem(), -1);
  for (int n = 0; n < 200 && Bar().IsBusy(); ++n) Tick();
  EXPECT_FALSE(Bar().IsBusy());
  EXPECT_EQ(Bar().GetCarried(), (std::vector<int32_t>{other, third}));
  EXPECT_EQ(Bar().GetSlot(other)->button.GetPosition(), TVec2(kInventoryBarX, kInventoryBarY));
  EXPECT_FALSE(Bar().GetSlot(other)->button.IsHidden());
}

}  // namespace
