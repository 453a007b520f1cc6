// Close-ups over a playing visit: the codes the close-up window leaves, what
// the scene applies once it has gone, the item a close-up needs in hand, and
// the way back to play.
#include "core/windows/windowmanager.h"
#include "game/hiddenobject/eyewindow.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/bag/inventory.h"
#include "hotesting.h"

namespace {

// Gives the index of the real item after `skip` others, or -1 when there are too few. The count
// drops only on real items, because && skips the decrement for the rest: with real items 2, 3 and
// 5, RealItem(1) passes 2 and returns 3.
int32_t RealItem(int skip = 0) {
  for (int32_t i = 0; i < kInventoryItemCount; ++i)
    if (IsInventoryItem(i) && skip-- == 0) return i;
  return -1;
}

// Each scene test calls Play() first, then clicks and reads the results from the scene, the
// progress and the script's globals.
class HOCloseUp : public HOSceneTest {
 protected:
  // Hotspot indexes of the visit below.
  enum { kLook = 0, kReveal = 1, kUseItem = 2 };

  // The base class sets up first, as the window manager and the data folder used here are its own.
  // The real script is copied in, so the globals the tests read are those it works with.
  void SetUp() override {
    HOSceneTest::SetUp();
    manager->RegisterWindowType("EyeWindowW", C_EyeWindow::Create);
    data.Write("scripts/eyewindow.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/eyewindow.lua"));
  }

  // A listed item a; three close-up hotspots of the groups 17000, 17001 and
  // 17002 (the last one takes `key`), each with its window picture, and the
  // hidden items of the two that reveal one.
  C_PlayerProgress* Play(std::initializer_list<int32_t> carried = {}) {
    for (const char* name : {"t/a", "t/hs", "t/win", "t/gift"}) Picture(name, 40, 40);
    SceneElement a = Item(0, "a");
    a.picture = "t/a";
    std::vector<SceneElement> rows = {a};
    const int32_t groups[] = {17000, 17001, 17002};
    for (int k = 0; k < 3; ++k) {
      // The ids given to Row and Item here are provisional and are replaced below. Only the last
      // hotspot's code is a real item, which is what makes it ask for one.
      SceneElement hotspot = Row(1 + k, kElemHotspotState, "hs_closeup", k == kUseItem ? key : 9000 + k);
      hotspot.group = groups[k];
      hotspot.picture = "t/hs";
      hotspot.pos = TPoint(100 + 100 * k, 300);
      SceneElement window = Row(4 + k, kElemPicture, "closeup_window");
      window.group = groups[k];
      window.picture = "t/win";
      window.pos = TPoint(150 + 10 * k, 120);
      rows.push_back(hotspot);
      rows.push_back(window);
      // The look-only group gets no gift row, so its close-up has nothing to reveal.
      if (k == kLook) continue;
      SceneElement gift = Item(7 + k, "gift", giftCode, false);
      gift.group = groups[k];
      gift.picture = "t/gift";
      gift.pos = TPoint(333, 244);
      rows.push_back(gift);
    }
    // Makes each id equal its row: the listed item is 0, the reveal group's hotspot, window and
    // gift are 3, 4 and 5. The items in row order are therefore a, the reveal gift and the
    // use-item gift, which the tests reach as item entities 0, 1 and 2.
    for (size_t r = 0; r < rows.size(); ++r) rows[r].id = static_cast<int32_t>(r);
    stages.SetElements(kWordStage, rows);
    C_PlayerProgress* progress = NewGame(kWordStage);
    progress->SetStartDialogPending(false);
    Want({0});
    // Added before the visit opens, and in order: Play({other, key}) puts other at bar position 0
    // and key at 1.
    for (int32_t index : carried) progress->GetInventory().AddItem(index);
    // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_NE(Open(), nullptr);
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    return progress;
  }
  // Ten pixels inside the hotspot's corner on both axes, well within its 40 by 40 picture.
  TPoint HotspotAt(int k) const { return TPoint(110 + 100 * k, 310); }
  // Picks up the carried item at bar position p through the opened bag.
  void Hold(int position) {
    // The first release opens the bag, the second takes the item. Positions are 60 pixels wide
    // from x 138, so position 1 covers 198 to 257 and the click at 210 lands in it.
    scene->OnMouseUp(TPoint(672, 545));
    ASSERT_TRUE(scene->IsInventoryOpen());
    scene->OnMouseUp(TPoint(150 + 60 * position, 540));
    ASSERT_NE(Bar().GetHeldItem(), -1);
  }
  // Looks the window up afresh on each call and gives null once it has closed, so don't keep the
  // pointer across a click that may close it.
  C_EyeWindow* Eye() {
    TWindow* w = root->FindChild("eyewindow", -1);
    return w && w->IsKindOf(C_EyeWindow::ClassId()) ? static_cast<C_EyeWindow*>(w) : nullptr;
  }
  C_Inventory& Bar() { return GetPlayerProgress()->GetInventory(); }
  int32_t Code() { return GetPlayerProgress()->GetCloseUpCode(); }

  // Three different items, so a test can tell the used item, a bystander and the gift apart. They
  // are set when the fixture is constructed, before Play() builds rows from them.
  const int32_t key = RealItem(0);
  const int32_t other = RealItem(1);
  const int32_t giftCode = RealItem(2);
};

// An open code moves up by three, 17001 to 17004. A closed code must stay as it is, so closing
// twice cannot drift on to 17006 or beyond.
TEST(EyeWindowCodes, OpenCodesTurnClosedAndOthersStay) {
  const struct {
    int32_t code, closed;
  } cases[] = {{17000, 17003}, {17001, 17004}, {17002, 17005}, {17003, 17003},
               {17005, 17005}, {0, 0},         {-1, -1},       {16999, 16999}};
  for (const auto& c : cases) EXPECT_EQ(C_EyeWindow::ClosingCode(c.code), c.closed) << c.code;
}

// Follows one close-up through: the click opens it with 17001, the next click leaves 17004 and
// removes the window, and the scene applies the result on its way back to play.
TEST_F(HOCloseUp, ARevealingCloseUpShowsItsPicturesClosesOnAClickAndGivesItsItem) {
  C_PlayerProgress* progress = Play();
  ClickAt(HotspotAt(kReveal));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateCloseUpOpen);
  EXPECT_EQ(Code(), 17001);
  ASSERT_NE(Eye(), nullptr);
  EXPECT_EQ(Eye()->GetState(), C_EyeWindow::kStateWaiting);
  EXPECT_EQ(Eval("gEyeModeWindowName"), "graphics/t/win");
  EXPECT_EQ(Eval("gEyeModeHOName"), "graphics/t/gift");
  // The reveal hotspot is k = 1, so its window stands at 150 + 10 * 1.
  EXPECT_EQ(Eval("gEyeModeWindowPosX .. ',' .. gEyeModeWindowPosY"), "160,120");
  EXPECT_EQ(Eval("gEyeModeHOPosX .. ',' .. gEyeModeHOPosY"), "333,244");
  EXPECT_NE(root->FindChild("eyewindowitem", -1), nullptr);

  // Movement and presses do nothing; the release anywhere closes.
  EXPECT_FALSE(Eye()->OnMouseMove(TPoint(700, 50)));
  EXPECT_FALSE(Eye()->OnMouseDown(TPoint(700, 50)));
  EXPECT_EQ(Code(), 17001);
  ClickAt(TPoint(700, 50));
  EXPECT_EQ(Code(), 17004);
  EXPECT_EQ(Eye(), nullptr) << "closed";

  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
  // Entity 1 is the reveal group's gift; the group is asserted so that a change of row order fails
  // here and not in the checks below.
  const C_PictureEntity& gift = scene->GetItemEntities()[1];
  ASSERT_EQ(gift.GetGroup(), 17001);
  EXPECT_FALSE(gift.IsHidden()) << "shown, then collected";
  // A negative alpha speed on an entity not yet hidden means it is fading out. The progress
  // already counts it as removed, before the fade ends.
  EXPECT_LT(gift.GetAlphaSpeed(), 0);
  EXPECT_EQ(progress->GetElementState(gift.GetId()), kElemStateRemoved);
  EXPECT_TRUE(Bar().IsBusy()) << "flying to the bar";
}

// The look hotspot comes before the reveal one, so retiring the first close-up hotspot found, and
// not the one clicked, would show here.
TEST_F(HOCloseUp, TheHotspotOpenedRetiresNotTheFirstOfItsKind) {
  C_PlayerProgress* progress = Play();
  ClickAt(HotspotAt(kReveal));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateCloseUpOpen);
  ClickAt(TPoint(700, 50));
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
  const std::vector<C_PictureEntity>& hotspots = scene->GetHotspotEntities();
  EXPECT_LT(hotspots[kReveal].GetAlphaSpeed(), 0);
  EXPECT_EQ(progress->GetElementState(hotspots[kReveal].GetId()), kElemStateRemoved);
  EXPECT_EQ(hotspots[kLook].GetAlphaSpeed(), 0) << "the first close-up hotspot stays";
  EXPECT_NE(progress->GetElementState(hotspots[kLook].GetId()), kElemStateRemoved);
  // Still fading, the retired hotspot opens nothing again.
  ASSERT_FALSE(hotspots[kReveal].IsHidden());
  // Zero means nothing clickable lies at that point, although the hotspot's picture is still
  // visible.
  EXPECT_EQ(GetHotspotClickId(HotspotAt(kReveal)), 0);
  ClickAt(HotspotAt(kReveal));
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_EQ(Eye(), nullptr);
  EXPECT_NE(GetHotspotClickId(HotspotAt(kLook)), 0) << "the other stays clickable";
}

TEST_F(HOCloseUp, ALookOnlyCloseUpEntersItsStateAndTheSceneTakesItsMessagesBack) {
  Play();
  ClickAt(HotspotAt(kLook));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateCloseUpOpen) << "the 17000 kind too";
  EXPECT_EQ(Code(), 17000);
  EXPECT_EQ(Eval("gEyeModeHOName"), "");
  EXPECT_EQ(root->FindChild("eyewindowitem", -1), nullptr);
  // The same message is sent again after closing: here it must not reach the scene, there it must
  // make it quit.
  Command("SendGameMessage('quit')");
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitNone) << "the close-up has the messages while open";
  ClickAt(TPoint(700, 50));
  EXPECT_EQ(Code(), 17003);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
  EXPECT_LT(scene->GetHotspotEntities()[kLook].GetAlphaSpeed(), 0) << "looked at, it retires";
  for (const C_PictureEntity& item : scene->GetItemEntities())
    EXPECT_TRUE(item.GetGroup() < 17000 || item.IsHidden()) << "nothing revealed";
  Command("SendGameMessage('quit')");
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitQuit) << "rebound to the scene";
}

// Unknown messages leave the window waiting, while each of the three listed ones moves it to its
// own state. The click then comes in the help-started state, and neither the window nor its code
// may change.
TEST_F(HOCloseUp, ClicksCloseOnlyWhileWaiting) {
  Play();
  ClickAt(HotspotAt(kReveal));
  ASSERT_NE(Eye(), nullptr);
  for (const char* message : {"quit", "skip", "whatever"}) {
    Command(std::string("SendGameMessage('") + message + "')");
    EXPECT_EQ(Eye()->GetState(), C_EyeWindow::kStateWaiting) << message;
  }
  const struct {
    const char* message;
    int32_t state;
  } cases[] = {{"endofhelp", C_EyeWindow::kStateHelpEnded},
               {"endoffailsuccess", C_EyeWindow::kStateFailSuccessEnded},
               {"startofhelp", C_EyeWindow::kStateHelpStarted}};
  for (const auto& c : cases) {
    Command(std::string("SendGameMessage('") + c.message + "')");
    EXPECT_EQ(Eye()->GetState(), c.state) << c.message;
  }
  ClickAt(TPoint(700, 50));
  EXPECT_NE(Eye(), nullptr) << "still open";
  EXPECT_EQ(Code(), 17001);
}

// Both refusals are tried in one visit: an empty hand, then the wrong item, which leaves the hand
// and returns to the bar.
TEST_F(HOCloseUp, ACloseUpThatNeedsAnItemOpensOnlyWithItInHand) {
  Play({other, key});
  ClickAt(HotspotAt(kUseItem));
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying) << "nothing in hand";
  EXPECT_EQ(Eye(), nullptr);

  Hold(0);
  ASSERT_EQ(Bar().GetHeldItem(), other);
  scene->OnMouseUp(HotspotAt(kUseItem));
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying) << "the wrong item";
  EXPECT_EQ(Eye(), nullptr);
  EXPECT_EQ(Bar().GetHeldItem(), -1);
  EXPECT_TRUE(Bar().IsBusy()) << "it flies back";
  EXPECT_NE(Code(), 17002);
  // Bounded, so a flight that never ended would let the test go on instead of hanging it. An item
  // in flight is given time to land before the bar is asked what it carries.
  for (int n = 0; n < 200 && Bar().IsBusy(); ++n) Tick();
  EXPECT_TRUE(Bar().IsCarried(other));
  EXPECT_TRUE(Bar().IsCarried(key));
}

// The key lies second in the bar, so taking away the first carried item in its place would be
// noticed.
TEST_F(HOCloseUp, TheItemUsedInACloseUpIsRemovedAndNoOther) {
  C_PlayerProgress* progress = Play({other, key});
  Hold(1);
  ASSERT_EQ(Bar().GetHeldItem(), key);
  scene->OnMouseUp(HotspotAt(kUseItem));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateCloseUpOpen);
  EXPECT_EQ(Code(), 17002);
  EXPECT_EQ(Eval("gEyeModeHOName"), "graphics/t/gift");
  ClickAt(TPoint(700, 50));
  EXPECT_EQ(Code(), 17005);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
  EXPECT_FALSE(Bar().IsCarried(key));
  EXPECT_TRUE(Bar().IsCarried(other));
  const C_PictureEntity& gift = scene->GetItemEntities()[2];
  ASSERT_EQ(gift.GetGroup(), 17002);
  EXPECT_EQ(progress->GetElementState(gift.GetId()), kElemStateRemoved);
  EXPECT_EQ(progress->GetElementState(scene->GetHotspotEntities()[kUseItem].GetId()), kElemStateRemoved);
}

// The counterpart of the test above: a 17001 close-up uses no item, so coming back from it must
// leave the bar's contents alone.
TEST_F(HOCloseUp, ARevealingCloseUpRemovesNoCarriedItem) {
  Play({other});
  ClickAt(HotspotAt(kReveal));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateCloseUpOpen);
  ClickAt(TPoint(700, 50));
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
  EXPECT_TRUE(Bar().IsCarried(other));
}

TEST_F(HOCloseUp, AnUnknownCodeAfterTheCloseUpGoesOnWithNothingApplied) {
  C_PlayerProgress* progress = Play();
  ClickAt(HotspotAt(kReveal));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateCloseUpOpen);
  // Replaces the code while the window is open. ClosingCode leaves 4242 unchanged, so the scene
  // finds a code of none of the three kinds: it reveals and retires nothing, yet must still resume
  // play and take its messages back.
  progress->SetCloseUpCode(4242);
  ClickAt(TPoint(700, 50));
  EXPECT_EQ(Eye(), nullptr) << "an unknown code still closes";
  EXPECT_EQ(Code(), 4242);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0) << "no frozen wait";
  ASSERT_EQ(scene->GetItemEntities()[1].GetGroup(), 17001);
  EXPECT_TRUE(scene->GetItemEntities()[1].IsHidden());
  EXPECT_EQ(scene->GetHotspotEntities()[kReveal].GetAlphaSpeed(), 0);
  Command("SendGameMessage('quit')");
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitQuit);
}

TEST_F(HOCloseUp, ACloseUpWhoseScriptFailsLeavesThePlayGoingOn) {
  Play();
  // Broken only after Play(), so the visit itself has started normally and the failure falls on
  // opening the close-up.
  data.Write("scripts/eyewindow.lua", "error('broken')");
  ClickAt(HotspotAt(kReveal));
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  // The code is back to none and the scene is the top window again, so no half-opened close-up is
  // left to swallow the messages.
  EXPECT_EQ(Code(), -1);
  EXPECT_EQ(TopName(), "hogame");
  Command("SendGameMessage('quit')");
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitQuit);
}

}  // namespace
