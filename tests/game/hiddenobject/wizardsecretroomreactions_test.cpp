// The wizard's secret room's visits on the real screen: its reactions played by clicks.
#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/script/windowscript.h"
#include "core/widgets/text.h"
#include "core/windows/window.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"
#include "puzzles/findpuzzle.h"

namespace {

// Plays the secret room's three visits through real clicks and checks element states, carried
// items, sounds and effects after each action. A table of expected end states serves the shared
// visit checks, and the fixtures below cover the order of actions, misplaced items, leaving and
// coming back, and a puzzle interrupted by a quit. A test starts a game at a visit, opens it,
// acts, lets the screen settle and only then reads states. Row numbers belong to one visit: row 80
// is the hammer in the second visit and the first flame in the third.
constexpr int kFirstVisit = 73, kSecondVisit = 76, kThirdVisit = 81;
// The second visit: the hammer, the phial, its broken glass, the key, the
// book closed and open, the bookmark.
constexpr int32_t kHammerRow = 80, kPhial = 81, kGlass = 82, kKeyRow = 83, kBook = 84, kOpenBook = 85, kBookmark = 86;
// Item numbers, not rows. Hold, Use and Carried take these, while Find, State and Shown take the
// row numbers above, so the hammer is found as row 80 and then carried as item 119.
constexpr int32_t kHammer = 119, kKey = 120;
// The third visit: five flames, five candles, the powder and the portal.
constexpr int32_t kFirstFlame = 80, kFirstCandle = 85, kPowder = 90, kPortal = 92, kPortalHotspot = 93;
// The candles' items, in the order of their flames and candles.
constexpr std::array<int32_t, 5> kCandleItems = {117, 118, 116, 107, 106};

// The item's place in kCandleItems is the offset from the first flame: 116 stands at index 2, so
// its flame is row 82. The item must be in the array; for any other, the search ends at index 5
// and the result is 85, which is already a candle's row.
int32_t FlameOf(int32_t item) {
  return kFirstFlame + static_cast<int32_t>(std::find(kCandleItems.begin(), kCandleItems.end(), item) - kCandleItems.begin());
}
// Flames and candles run in the same order, so only the base changes: item 107 has flame 83 and
// candle 88. The same precondition as for FlameOf holds.
int32_t CandleOf(int32_t item) { return FlameOf(item) - kFirstFlame + kFirstCandle; }

}  // namespace

// Defined outside the unnamed namespace so that other test sources can link to it, as
// WizardGardenVisits is. The constants above stay private to this source but are still usable
// here.
std::vector<VisitCase> WizardSecretRoomVisits() {
  std::vector<std::pair<int32_t, int32_t>> third;
  // Flames and candles end differently: a flame is hidden by the reaction, while the candle, as
  // the hotspot that took the item, is removed. Together with the three entries added below, the
  // third visit has 13 expected rows.
  for (int32_t n = 0; n < 5; ++n) {
    third.push_back({kFirstFlame + n, kElemStateHidden});
    third.push_back({kFirstCandle + n, kElemStateRemoved});
  }
  third.insert(third.end(), {{kPowder, kElemStateRemoved}, {kPortal, kElemStateHidden}, {kPortalHotspot, 5}});
  return {
      {"wizardsecretroom1", kFirstVisit, {}, {{80, kElemStateUntouched}, {85, kElemStateUntouched}}},
      {"wizardsecretroom2",
       kSecondVisit,
       {},
       {{kHammerRow, kElemStateRemoved},
        {kPhial, kElemStateRemoved},
        {kGlass, kElemStateShown},
        {kKeyRow, kElemStateRemoved},
        {kBook, kElemStateRemoved},
        {kOpenBook, kElemStateShown},
        {kBookmark, kElemStateRemoved}}},
      // The atrium's bellows and lamp and the garden's leaves, pitcher and
      // shovel come in with the player.
      {"wizardsecretroom3", kThirdVisit, {106, 107, 116, 117, 118}, third},
  };
}

namespace {

// The ASSERT checks in these helpers return from the helper only, not from the test that called
// it. A test therefore goes on after a failed helper, and the traces with the item number tell
// which call failed first.
class WizardSecretRoom : public LocationTest {
 protected:
  // The held item let go where it does not belong: it flies back to the bar
  // and the hotspot stays as it was.
  void ExpectFliesBack(int32_t item, int32_t hotspotRow) {
    SCOPED_TRACE("item " + std::to_string(item) + " on row " + std::to_string(hotspotRow));
    // Read before the item is picked up, so the helper works for a hotspot in whatever state it
    // has and compares with that rather than with a fixed value.
    const int32_t before = State(hotspotRow);
    ASSERT_TRUE(Hold(item)) << Describe();
    ReleaseOver(hotspotRow);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_TRUE(Carried(item)) << "back in the bar";
    EXPECT_EQ(Bar().GetHeldItem(), -1);
    EXPECT_EQ(State(hotspotRow), before);
    EXPECT_TRUE(Shown(hotspotRow));
  }
  void ExpectPortalOpen() {
    EXPECT_TRUE(Shown(kPortal));
    EXPECT_EQ(State(kPortal), kElemStateUntouched);
    EXPECT_TRUE(Shown(kPortalHotspot));
    EXPECT_EQ(State(kPortalHotspot), kElemStateHotspotShown);
    EXPECT_FALSE(Shown(kPowder));
    EXPECT_EQ(State(kPowder), kElemStateItemHidden);
  }
  // A candle's item used on it: its own flame goes out with its sound, and
  // no other flame changes.
  void PutOut(int32_t item, const std::vector<int32_t>& outBefore) {
    SCOPED_TRACE("candle of item " + std::to_string(item));
    ASSERT_TRUE(Hold(item)) << Describe();
    // Counted after the item is in hand and just before the release, since sounds end in real
    // time: an older hiss that ended during Hold would otherwise hide the new one.
    const size_t hissing = Playing("071");
    ReleaseOver(CandleOf(item));
    EXPECT_EQ(Playing("071"), hissing + 1) << "its sound, once";
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_FALSE(Carried(item));
    EXPECT_EQ(State(CandleOf(item)), kElemStateRemoved);
    // All five flames are checked, not just the one put out. With 117 already out and 118 used
    // now, rows 80 and 81 must be hidden and rows 82 to 84 must still burn. outBefore must not
    // need to hold the current item, which is why the caller adds it afterwards.
    for (int32_t other : kCandleItems) {
      const bool out = other == item || std::find(outBefore.begin(), outBefore.end(), other) != outBefore.end();
      EXPECT_EQ(Shown(FlameOf(other)), !out) << other;
      EXPECT_EQ(State(FlameOf(other)), out ? kElemStateHidden : kElemStateUntouched) << other;
    }
  }
};

// One order of using the five items. The default of -1 means no break in between, because the
// count of used candles it is compared with runs from 1 to 5.
struct CandleOrder {
  const char* name;
  std::array<int32_t, 5> items;
  int reenterAfter = -1;  // leave and come back after this many
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside CandleOrder;
// failures then print the order's name instead of raw bytes.
void PrintTo(const CandleOrder& o, std::ostream* os) { *os << o.name; }

class WizardSecretRoomCandles : public WizardSecretRoom, public ::testing::WithParamInterface<CandleOrder> {};

// Uses the five items in the given order and checks the portal after each. The first four must
// leave it open without a sparkle, and the fifth must close it and show the powder, so the
// reaction has to depend on how many flames are out and not on which one went last.
TEST_P(WizardSecretRoomCandles, TheFifthFlameWhicheverItIsClosesThePortalOnThePowder) {
  const CandleOrder& order = GetParam();
  NewGameAt(kThirdVisit, {106, 107, 116, 117, 118});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  ExpectPortalOpen();
  EXPECT_EQ(Remaining("sr_magicpowder"), 1) << "on the list while hidden";
  // A click where the powder lies finds nothing before the portal closes.
  ASSERT_NE(Entity(kPowder), nullptr);
  const TVec2 powder = Entity(kPowder)->GetPosition();
  stack->ClickAt(TPoint(static_cast<int>(powder.x) + 10, static_cast<int>(powder.y) + 10));
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(State(kPowder), kElemStateItemHidden);
  EXPECT_EQ(Remaining("sr_magicpowder"), 1);
  std::vector<int32_t> out;
  for (int placed = 0; placed < 5; ++placed) {
    const int32_t item = order.items[static_cast<size_t>(placed)];
    // Taken anew for each candle, so that StartedSince reports only what this candle started.
    const auto sparklesBefore = Effects("effects/win_hot.lua");
    PutOut(item, out);
    out.push_back(item);
    if (placed < 4) {
      ExpectPortalOpen();
      EXPECT_TRUE(StartedSince("effects/win_hot.lua", sparklesBefore).empty());
    } else {
      // The portal stops where it stands and goes; the powder shows with its sound.
      EXPECT_EQ(State(kPortal), kElemStateHidden);
      EXPECT_FALSE(Shown(kPortal));
      // Only the animated type can tell whether it runs. The entity is still there after it is
      // hidden, and the cast gives null for another type, which the next check catches before the
      // pointer is used.
      const auto* portal = dynamic_cast<const C_StaticAnimEntity*>(Entity(kPortal));
      ASSERT_NE(portal, nullptr);
      EXPECT_FALSE(portal->IsRunning());
      EXPECT_EQ(State(kPortalHotspot), 5);
      EXPECT_FALSE(Shown(kPortalHotspot));
      EXPECT_EQ(State(kPowder), kElemStateItemShown);
      EXPECT_TRUE(Shown(kPowder));
      EXPECT_GT(Playing("000"), 0u);
      EXPECT_EQ(StartedSince("effects/win_hot.lua", sparklesBefore), (std::vector<TVec2>{TVec2(382, 400)}));
    }
    // With 3, this happens after the third candle, when placed is 2. The loop then goes on in the
    // rebuilt scene, so the later candles also prove that the count of flames out survives
    // leaving.
    if (placed + 1 == order.reenterAfter) {
      // The flames put out stay out on the rebuild, silent; their candles stay gone.
      const size_t hissed = Playing("071");
      ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
      // At most, not equal: hisses from before may end while the scene is rebuilt, but a flame
      // that played its sound again would push the count up.
      EXPECT_LE(Playing("071"), hissed) << "no flame's sound on a rebuild";
      for (int32_t other : kCandleItems) {
        const bool isOut = std::find(out.begin(), out.end(), other) != out.end();
        EXPECT_EQ(Shown(FlameOf(other)), !isOut) << other;
        EXPECT_EQ(Shown(CandleOf(other)), !isOut) << other;
        EXPECT_EQ(Carried(other), !isOut) << other;
      }
      ExpectPortalOpen();
    }
  }
  ASSERT_TRUE(Find(kPowder)) << Describe();
  EXPECT_EQ(State(kPowder), kElemStateRemoved);
  EXPECT_EQ(Remaining("sr_magicpowder"), 0);
  EXPECT_TRUE(Bar().GetCarried().empty()) << "the powder is not carried";
  const size_t hissed = Playing("071");
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_FALSE(Shown(kPortal));
  EXPECT_FALSE(Shown(kPortalHotspot));
  for (int32_t n = 0; n < 5; ++n) EXPECT_FALSE(Shown(kFirstFlame + n));
  EXPECT_LE(Playing("071"), hissed);
}

// The orders end on items 106, 117 and 118, so the last flame is row 84, 80 and 81 in turn. The
// names become part of the test names and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Orders, WizardSecretRoomCandles,
                         ::testing::Values(CandleOrder{"InFlameOrder", {117, 118, 116, 107, 106}},
                                           CandleOrder{"BackwardsLeavingAfterThree", {106, 107, 116, 118, 117}, 3},
                                           CandleOrder{"MixedLeavingAfterOne", {116, 106, 117, 107, 118}, 1}),
                         [](const ::testing::TestParamInfo<CandleOrder>& info) { return std::string(info.param.name); });

// Each item fits only its own candle; the portal takes nothing and opens nothing.
TEST_F(WizardSecretRoom, ACandlesItemFitsNoOtherCandleAndThePortalTakesNothing) {
  NewGameAt(kThirdVisit, {106, 107, 116, 117, 118});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  // Item 106 belongs to candle 89 and is let go over 88; item 117 belongs to 85 and is let go over
  // 86. Both are neighbours of the right candle, so an offset wrong by one would show here.
  ExpectFliesBack(106, CandleOf(107));
  ExpectFliesBack(117, CandleOf(118));
  ExpectFliesBack(118, kPortalHotspot);
  for (int32_t n = 0; n < 5; ++n) EXPECT_TRUE(Shown(kFirstFlame + n)) << n;
  // A click with an empty hand, unlike the release above. The scene must still be in play
  // afterwards, with no puzzle or other state opened by it.
  ASSERT_TRUE(Press(kPortalHotspot)) << Describe();
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  ExpectPortalOpen();
  EXPECT_EQ(Playing("071"), 0u);
}

// Without the garden's shovel the fifth flame burns on: the bot finds all it
// can and the visit stays open while the portal shows. The player leaves,
// brings the shovel and wins.
TEST_F(WizardSecretRoom, TheVisitIsNotWonWhileThePortalShows) {
  // Item 118 is left out on purpose, so flame 81 cannot be put out and the count stops at four.
  NewGameAt(kThirdVisit, {106, 107, 116, 117});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  std::string why;
  EXPECT_FALSE(PlayToWin(why));
  ASSERT_NE(GetHOLogic(), nullptr) << "the visit is not won";
  scene = GetHOLogic();
  // The bot was meant to fail here, so its notes are dropped before it plays the same visit again
  // below.
  bot.failures.clear();
  for (int32_t item : {106, 107, 116, 117}) EXPECT_FALSE(Shown(FlameOf(item))) << item;
  EXPECT_TRUE(Shown(FlameOf(118)));
  ExpectPortalOpen();
  EXPECT_EQ(Remaining("sr_magicpowder"), 1);
  // Everything else on the list must be found, which shows that the powder alone keeps the visit
  // open.
  for (const FindListEntry& entry : scene->GetFindList()) {
    if (entry.name.View() != "sr_magicpowder") {
      EXPECT_EQ(entry.remaining, 0) << entry.name.View();
    }
  }

  // Leaving and opening are separate steps here, where other tests use Reenter, because the shovel
  // has to enter the inventory between them.
  ASSERT_TRUE(LeaveByMap());
  GetPlayerProgress()->GetInventory().AddItem(118);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(FlameOf(118)));
  EXPECT_FALSE(Shown(FlameOf(106)));
  ASSERT_TRUE(Use(118)) << Describe();
  EXPECT_FALSE(Shown(kPortalHotspot));
  ASSERT_TRUE(PlayToWin(why)) << why;
}

// The hammer breaks the phial on the key; the key opens the book, whose
// dialog comes first and the spin puzzle after it; the sparkle waits for
// the puzzle, and the bookmark it covered can be clicked once it is gone.
TEST_F(WizardSecretRoom, TheHammerFreesTheKeyAndTheKeyOpensTheBookOnItsDialogThenThePuzzle) {
  NewGameAt(kSecondVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_EQ(Remaining("sr_key"), 1);
  EXPECT_EQ(Remaining("sr_bookmark"), 1);
  EXPECT_FALSE(Shown(kKeyRow));
  EXPECT_FALSE(Shown(kBookmark));
  ASSERT_TRUE(Find(kHammerRow)) << Describe();
  ASSERT_TRUE(Carried(kHammer));
  ExpectFliesBack(kHammer, kBook);

  ASSERT_TRUE(Use(kHammer)) << Describe();
  EXPECT_EQ(State(kPhial), kElemStateRemoved);
  EXPECT_EQ(State(kKeyRow), kElemStateItemShown);
  EXPECT_TRUE(Shown(kKeyRow));
  EXPECT_EQ(State(kGlass), kElemStateShown);
  EXPECT_TRUE(Shown(kGlass));
  EXPECT_EQ(Playing("022"), 1u);
  EXPECT_FALSE(Shown(kOpenBook));
  ASSERT_TRUE(Find(kKeyRow)) << Describe();
  ASSERT_TRUE(Carried(kKey));

  const auto sparklesBefore = Effects("effects/compare_orgasm.lua");
  // Steps frame by frame, acting once every kFramesPerAction frames, and stops as soon as the key
  // has left the bar. Settle would run on through the puzzle, and the moments between the key, the
  // dialog and the puzzle could not be checked. The assertion after the loop catches a key still
  // carried after 400 frames.
  for (int frame = 0; frame < 400 && Carried(kKey); ++frame) {
    if (frame % kFramesPerAction == 0) {
      ASSERT_TRUE(bot.UseStep(*scene, kKey)) << Describe();
    }
    stack->Frame(kFrameMs, 0xFF000000);
  }
  ASSERT_FALSE(Carried(kKey));
  EXPECT_EQ(State(kBook), kElemStateRemoved);
  EXPECT_EQ(State(kOpenBook), kElemStateShown);
  EXPECT_TRUE(Shown(kOpenBook));
  EXPECT_EQ(State(kBookmark), kElemStateItemShown);
  for (int n = 0; n < 300 && !(Top() && Top()->FindChild("hotspotdialogok", -1)); ++n)
    stack->Frame(kFrameMs, 0xFF000000);
  ASSERT_NE(Top(), nullptr);
  TWindow* ok = Top()->FindChild("hotspotdialogok", -1);
  ASSERT_NE(ok, nullptr) << "the book speaks first";
  TWindow* text = Top()->FindChild("hotspotdialogtext", -1);
  ASSERT_TRUE(text && text->IsKindOf(TText::ClassId()));
  // Compared with the string table's entry, so a change of the wording does not break the test.
  // The kind check above makes the static cast valid.
  EXPECT_EQ(static_cast<TText*>(text)->GetLabel().View(),
            stack->strings.GetString(TString("hs_secretroom1_dialog")).View());
  EXPECT_EQ(FindPuzzleIn(Top()), nullptr);
  // While the dialog is up the puzzle is only queued in the scene. The player's progress takes the
  // same index, 2, once it opens, and goes back to -1 when it is solved.
  EXPECT_EQ(scene->GetQueuedPuzzle(), 2);
  EXPECT_TRUE(StartedSince("effects/compare_orgasm.lua", sparklesBefore).empty());

  const TRect r = ok->GetScreenRect();
  stack->ClickAt(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  C_PuzzleFrame* spin = nullptr;
  // If no puzzle comes within 200 frames, spin stays null, the cast below gives null too, and the
  // assertion fails there.
  for (int frame = 0; frame < 200 && !spin; ++frame) {
    stack->Frame(kFrameMs, 0xFF000000);
    spin = FindPuzzleIn(Top());
  }
  ASSERT_NE(dynamic_cast<C_MCG_SpinSRLogic*>(spin), nullptr) << "the spin puzzle opens once the dialog is closed";
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), 2);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  EXPECT_TRUE(StartedSince("effects/compare_orgasm.lua", sparklesBefore).empty()) << "not while the puzzle is open";
  ASSERT_TRUE(Settle()) << Describe();  // the spin bot sets the picture right
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(StartedSince("effects/compare_orgasm.lua", sparklesBefore), (std::vector<TVec2>{TVec2(710, 230)}));
  ASSERT_TRUE(Find(kBookmark)) << Describe();
  EXPECT_EQ(State(kBookmark), kElemStateRemoved);
  EXPECT_EQ(Remaining("sr_bookmark"), 0);
  EXPECT_TRUE(Bar().GetCarried().empty()) << "the bookmark is not carried";
}

// A quit inside the spin puzzle keeps it for the next secret-room scene that
// fades in, after a save and its load; solving it there changes no row.
class WizardSecretRoomPendingPuzzle : public WizardSecretRoom, public ::testing::WithParamInterface<int> {};

// Starts with the key in hand, which skips the hammer and the phial, and quits once the puzzle is
// open. After a save and a load, the puzzle must come up over whichever visit is opened next, and
// solving it must leave the element states of both visits as they were.
TEST_P(WizardSecretRoomPendingPuzzle, TheSpinPuzzleLeftByAQuitReopensOverTheNextSceneAfterASave) {
  const int reopenIn = GetParam();
  NewGameAt(kSecondVisit, {kKey});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  // One loop handles both the key and the dialog: the key is used while it is carried, and the
  // button is clicked whenever it is on top. It ends when the scene enters the puzzle state or
  // after 400 frames.
  for (int frame = 0; frame < 400 && scene->GetState() != C_HOLogic::kStateScenePuzzle; ++frame) {
    if (frame % kFramesPerAction == 0 && Carried(kKey)) {
      ASSERT_TRUE(bot.UseStep(*scene, kKey)) << Describe();
    }
    if (TWindow* ok = Top() ? Top()->FindChild("hotspotdialogok", -1) : nullptr; ok && frame % kFramesPerAction == 0) {
      const TRect r = ok->GetScreenRect();
      stack->ClickAt(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    stack->Frame(kFrameMs, 0xFF000000);
  }
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  ASSERT_TRUE(stack->script->DoLuaString("SendGameMessage('quit')"));
  for (int n = 0; n < 300 && GetHOLogic(); ++n) stack->Frame(kFrameMs, 0xFF000000);
  ASSERT_EQ(GetHOLogic(), nullptr) << "the scene leaves with the puzzle";
  C_PlayerProgress* progress = GetPlayerProgress();
  ASSERT_TRUE(progress->Save(0));
  ASSERT_TRUE(progress->Load(0));
  EXPECT_EQ(progress->GetScenePuzzleIndex(), 2);
  // A copy, not a reference, since it is compared with the live progress after the puzzle has been
  // solved. The same goes for before, further down.
  const StageProgress book = progress->GetStageProgress(kSecondVisit);
  EXPECT_EQ(book.elementStates[kOpenBook], kElemStateShown);
  EXPECT_EQ(book.elementStates[kBookmark], kElemStateItemShown);
  EXPECT_EQ(book.elementStates[kBook], kElemStateRemoved);

  progress->SetCurrentStageIndex(reopenIn);
  const StageProgress before = progress->GetStageProgress(reopenIn);
  // Null is the expected result here, unlike in the other tests, so the scene is fetched directly
  // on the next line before anything reads it.
  EXPECT_EQ(OpenVisit(), nullptr) << "the puzzle is on top, the scene does not play";
  scene = GetHOLogic();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  EXPECT_NE(dynamic_cast<C_MCG_SpinSRLogic*>(FindPuzzleIn(Top())), nullptr);
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  const StageProgress& after = progress->GetStageProgress(reopenIn);
  for (int id = 0; id < kElementStates; ++id) EXPECT_EQ(after.elementStates[id], before.elementStates[id]) << id;
  const StageProgress& bookAfter = progress->GetStageProgress(kSecondVisit);
  for (int id = 0; id < kElementStates; ++id) EXPECT_EQ(bookAfter.elementStates[id], book.elementStates[id]) << id;
  // The book's sparkle is not made up for later: after the quit, solving the puzzle starts none,
  // even in the visit where the book was opened.
  EXPECT_TRUE(Effects("effects/compare_orgasm.lua").empty());
}

// Visit 76 is where the puzzle was left and 73 is another visit of the same room, so the second
// case shows that the pending puzzle is not tied to the visit that started it.
INSTANTIATE_TEST_SUITE_P(Visits, WizardSecretRoomPendingPuzzle, ::testing::Values(kSecondVisit, kFirstVisit),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == kSecondVisit ? std::string("TheSameVisit") : std::string("TheFirstVisit");
                         });

}  // namespace
