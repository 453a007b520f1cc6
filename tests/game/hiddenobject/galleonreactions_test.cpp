// The galleon's visits on the real screen: its reactions played by clicks.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/script/windowscript.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"
#include "puzzles/findpuzzle.h"

// Builds the expected end of each galleon visit: its name, its stage number, the items the player
// brings along, and the state each listed row must have once the visit is won. A pair reads as row
// first, then state.
std::vector<VisitCase> GalleonVisits() {
  std::vector<std::pair<int32_t, int32_t>> first;
  for (int32_t n = 0; n < 4; ++n) {
    // The three row blocks run in step, one row per plug: n = 0 gives rows 84, 89 and 93, and n =
    // 3 gives 87, 92 and 96.
    first.push_back({84 + n, kElemStateRemoved});  // the plug found
    first.push_back({89 + n, kElemStateRemoved});  // its pot used
    first.push_back({93 + n, kElemStateShown});    // the plug seated
  }
  // The rows outside the plug pattern: the tongs, the pearl and the orange pot are used up, while
  // the close-up's picture on row 99 ends hidden and not removed.
  first.insert(first.end(), {{88, kElemStateRemoved},
                             {97, kElemStateRemoved},
                             {98, kElemStateRemoved},
                             {99, kElemStateHidden}});
  return {
      {"galleon1", 57, {}, first},
      // The port's key comes in with the player.
      {"galleon2",
       65,
       {96},
       {{88, kElemStateRemoved},
        {89, kElemStateRemoved},
        {90, kElemStateShown},
        {91, kElemStateRemoved},
        {92, kElemStateRemoved},
        {93, kElemStateShown}}},
      {"galleon3", 78, {}, {{84, kElemStateShown}, {85, kElemStateShown}, {86, kElemStateShown}, {87, kElemStateShown}}},
  };
}

namespace {

constexpr int kFirstVisit = 57, kSecondVisit = 65;
// Item numbers and row numbers are separate counts that overlap, and rows also start over with
// each visit. Item 97 is the first plug while row 97 is the pearl, and row 88 holds the tongs in
// the first visit but the scissors in the second. Use and Hold take items; Find, State and Shown
// take rows.
constexpr int32_t kFirstPlug = 97, kTongs = 101, kScissors = 102, kPortKey = 96;
constexpr int32_t kTongsRow = 88, kOrangePot = 98, kPearl = 97;
constexpr int32_t kScissorsRow = 88, kJewel = 89, kNet = 91, kLock = 92, kOpenCrate = 93;
constexpr int32_t kWater = 1;

// These three turn a plug's item number into its rows in the first visit, and hold only for items
// 97 to 100. Item 98 lies on row 85, fits the pot on row 90 and is seated as row 94.
int32_t PlugRow(int32_t item) { return 84 + item - kFirstPlug; }
int32_t PotRow(int32_t item) { return 89 + item - kFirstPlug; }
int32_t SeatedRow(int32_t item) { return 93 + item - kFirstPlug; }

class Galleon : public LocationTest {
 protected:
  // Passes an empty list of earlier effects, so nothing is left out of the result. Where an
  // earlier run of the same effect must not count, take Effects() first and call StartedSince
  // directly.
  std::vector<TVec2> PlayedAt(const char* file) const { return StartedSince(file, {}); }
  // Knows the close-up by its child window, and is false when there is no top window at all.
  bool CloseUpOpen() const { return Top() && Top()->FindChild("eyewindow", -1); }
  // Checks the bag only after the fourth find, so a plug that a later find pushed out would show
  // up too. A failed ASSERT in here leaves just this helper; the calling test runs on.
  void FindAllPlugs() {
    for (int32_t item = kFirstPlug; item < kFirstPlug + 4; ++item) ASSERT_TRUE(Find(PlugRow(item))) << Describe();
    for (int32_t item = kFirstPlug; item < kFirstPlug + 4; ++item) ASSERT_TRUE(Carried(item));
  }
  // Looks at both the picture and the stored state: the pot must be unseen and also still
  // untouched, so a reaction that has already marked the row fails even when nothing is drawn yet.
  void ExpectOrangePotHidden() {
    EXPECT_FALSE(Shown(kOrangePot));
    EXPECT_EQ(State(kOrangePot), kElemStateUntouched);
  }
};

struct PlugOrder {
  const char* name;
  std::array<int32_t, 4> items;  // the plugs in the order they are seated
  // The default of -1 never equals the count of seated plugs, which runs from 1 to 4, so such an
  // order plays straight through.
  int reenterAfter = -1;         // leave and come back after this many
};

// GoogleTest finds this by argument lookup and prints the order's name in its messages instead of
// raw bytes. It has to stay in the same namespace as PlugOrder.
void PrintTo(const PlugOrder& o, std::ostream* os) { *os << o.name; }

class GalleonPlugs : public Galleon, public ::testing::WithParamInterface<PlugOrder> {};

// Seats the four plugs in the given order and checks after each one that its pot gives way to the
// seated picture. The orange pot must come out on the fourth plug and no sooner, also when the
// scene is left and entered again on the way.
TEST_P(GalleonPlugs, TheFourthPlugWhicheverItIsBringsOutTheOrangePot) {
  const PlugOrder& order = GetParam();
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  FindAllPlugs();
  ExpectOrangePotHidden();
  for (int placed = 0; placed < 4; ++placed) {
    const int32_t item = order.items[static_cast<size_t>(placed)];
    SCOPED_TRACE("plug " + std::to_string(item));
    // Taken before the plug is used, so that the sparkles of the plugs seated earlier are not
    // counted for this one.
    const auto sparklesBefore = Effects("effects/win_hot.lua");
    ASSERT_TRUE(Use(item)) << Describe();
    EXPECT_EQ(State(PotRow(item)), kElemStateRemoved);
    EXPECT_FALSE(Shown(PotRow(item)));
    EXPECT_EQ(State(SeatedRow(item)), kElemStateShown);
    EXPECT_TRUE(Shown(SeatedRow(item)));
    // One sparkle, where the plug is seated.
    const TPoint seat = gHOElements_galleon1[SeatedRow(item)].pos;
    // Comparing the whole list checks number and place at once: no sparkle, a second one or one at
    // another spot all fail.
    EXPECT_EQ(StartedSince("effects/win_hot.lua", sparklesBefore),
              (std::vector<TVec2>{TVec2(static_cast<float>(seat.x), static_cast<float>(seat.y))}));
    // placed counts from 0, so 3 is the fourth plug.
    if (placed < 3) {
      ExpectOrangePotHidden();
    } else {
      EXPECT_EQ(State(kOrangePot), kElemStateHotspotShown);
      EXPECT_TRUE(Shown(kOrangePot));
    }
    if (placed + 1 == order.reenterAfter) {
      ASSERT_NE(Reenter(), nullptr);
      for (int32_t other : order.items) {
        // Searches only the part of the order already played. With 99, 97, 100, 98 and a return
        // after three, the search covers 99, 97 and 100; so 98 counts as not seated, and its pot
        // on row 90 must still be shown.
        const bool seated = std::find(order.items.begin(), order.items.begin() + placed + 1, other) !=
                            order.items.begin() + placed + 1;
        EXPECT_EQ(Shown(SeatedRow(other)), seated) << other;
        EXPECT_EQ(Shown(PotRow(other)), !seated) << other;
      }
      // Holds for a return after one, two or three plugs. An order with reenterAfter set to 4
      // would fail here, since the pot is out by then.
      ExpectOrangePotHidden();
    }
  }
  // Entering again shows that the finished picture comes back from the stored progress and not
  // just from the scene that played the reactions.
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_TRUE(Shown(kOrangePot));
  for (int32_t item : order.items) EXPECT_TRUE(Shown(SeatedRow(item)));
  // The pot coming out does not yet give the pearl: it is still on the find list and its row still
  // hidden.
  EXPECT_EQ(Remaining("gl_pearl"), 1);
  EXPECT_EQ(State(kPearl), kElemStateItemHidden);
}

INSTANTIATE_TEST_SUITE_P(Orders, GalleonPlugs,
                         ::testing::Values(PlugOrder{"InColourOrder", {97, 98, 99, 100}},
                                           PlugOrder{"BackwardsLeavingAfterTwo", {100, 99, 98, 97}, 2},
                                           PlugOrder{"MixedLeavingAfterThree", {99, 97, 100, 98}, 3}),
                         [](const ::testing::TestParamInfo<PlugOrder>& info) { return std::string(info.param.name); });

TEST_F(Galleon, APlugFitsOnlyThePotOfItsColour) {
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  FindAllPlugs();
  ASSERT_TRUE(Find(kTongsRow)) << Describe();
  ASSERT_TRUE(Carried(kTongs));
  // Each pair is wrong in its own way: plug 98 belongs on row 90, plug 97 belongs on row 89, and
  // the tongs are no plug at all, though row 90 is a real plug pot.
  const struct {
    int32_t item, pot;
  } misfits[] = {{98, 89}, {97, 92}, {kTongs, 90}};
  for (const auto& m : misfits) {
    SCOPED_TRACE("item " + std::to_string(m.item) + " on row " + std::to_string(m.pot));
    ASSERT_TRUE(Hold(m.item)) << Describe();
    ReleaseOver(m.pot);
    // The refused item needs time to return, so the bar is looked at only after everything has
    // come to rest.
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_TRUE(Carried(m.item)) << "back in the bar";
    EXPECT_EQ(Bar().GetHeldItem(), -1);
    // A refusal must not use up the pot: it stays ready for its own plug, and no seated picture
    // may appear.
    EXPECT_EQ(State(m.pot), kElemStateHotspotShown);
    EXPECT_TRUE(Shown(m.pot));
    for (int32_t item = kFirstPlug; item < kFirstPlug + 4; ++item) EXPECT_FALSE(Shown(SeatedRow(item)));
  }
  // The blue plug where it belongs: seated, with its sound.
  ASSERT_TRUE(Hold(kFirstPlug)) << Describe();
  // Checked straight after the release without a Settle, so the sound is counted while it still
  // plays; exactly one may be running.
  ReleaseOver(PotRow(kFirstPlug));
  EXPECT_FALSE(Carried(kFirstPlug));
  EXPECT_TRUE(Shown(SeatedRow(kFirstPlug)));
  EXPECT_EQ(Playing("076"), 1u);
}

// After the fourth plug the orange pot answers only to the tongs: another
// held item flies back, nothing held does nothing, and the tongs open the
// close-up that gives the pearl.
TEST_F(Galleon, TheOrangePotOpensItsCloseUpOnlyWithTheTongsInHand) {
  // The first visit has no use for the port's key. It is brought along as the wrong item to try on
  // the orange pot later.
  NewGameAt(kFirstVisit, {kPortKey});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  FindAllPlugs();
  ASSERT_TRUE(Find(kTongsRow)) << Describe();
  ASSERT_TRUE(Carried(kTongs));
  // Seats 97, 98 and 99 only, so that the pot can be pressed in vain before the fourth plug goes
  // in.
  for (int32_t item = kFirstPlug; item < kFirstPlug + 3; ++item) ASSERT_TRUE(Use(item)) << Describe();
  EXPECT_FALSE(Press(kOrangePot)) << "not there before the fourth plug";
  ASSERT_TRUE(Use(kFirstPlug + 3)) << Describe();
  ASSERT_TRUE(Shown(kOrangePot));

  // Nothing in hand.
  std::vector<C_PictureEntity>& hotspots = scene->GetHotspotEntities();
  TPoint pot;
  for (size_t i = 0; i < hotspots.size(); ++i) {
    if (hotspots[i].GetId() == kOrangePot) {
      // HotspotPointOf wants the position in the hotspot list, not the row number, so the list is
      // searched for the row first.
      ASSERT_TRUE(HOBot::HotspotPointOf(*scene, static_cast<int32_t>(i), pot));
    }
  }
  stack->ClickAt(pot);
  // Ten frames give a close-up the chance to appear before the test says that none did.
  for (int n = 0; n < 10; ++n) stack->Frame(kFrameMs, 0xFF000000);
  EXPECT_FALSE(CloseUpOpen());
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);

  // Another item in hand.
  ASSERT_TRUE(Hold(kPortKey)) << Describe();
  ReleaseOver(kOrangePot);
  EXPECT_FALSE(CloseUpOpen());
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_TRUE(Carried(kPortKey));
  EXPECT_EQ(Bar().GetHeldItem(), -1);
  EXPECT_EQ(State(kOrangePot), kElemStateHotspotShown);
  EXPECT_EQ(State(kPearl), kElemStateItemHidden);

  // The tongs.
  ASSERT_TRUE(Hold(kTongs)) << Describe();
  ReleaseOver(kOrangePot);
  // Has to come before Settle, which runs on until the tongs are spent and the pearl is taken.
  EXPECT_TRUE(CloseUpOpen());
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_FALSE(Carried(kTongs));
  EXPECT_TRUE(Carried(kPortKey));
  EXPECT_EQ(State(kPearl), kElemStateRemoved);
  EXPECT_EQ(Remaining("gl_pearl"), 0);
  EXPECT_EQ(State(kOrangePot), kElemStateRemoved);
  EXPECT_EQ(State(99), kElemStateHidden) << "the close-up's picture stays out of the scene";
  // The pot and the pearl must stay gone in a scene built anew from the stored progress.
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_FALSE(Shown(kOrangePot));
  EXPECT_FALSE(Shown(kPearl));
}

// Plays the second visit in its forced order: scissors on the net, key on the lock, spin puzzle,
// jewel. At each stage it checks that the next step was not open before.
TEST_F(Galleon, TheScissorsFreeTheLockAndThePortsKeyOpensTheCrateOnTheSpinPuzzle) {
  NewGameAt(kSecondVisit, {kPortKey});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kLock));
  // HotspotFor passes over hidden hotspots, so the covered lock gives -1 although the key would
  // fit it.
  EXPECT_EQ(HOBot::HotspotFor(*scene, kPortKey), -1) << "the lock takes nothing under the net";
  ASSERT_TRUE(Hold(kPortKey)) << Describe();
  ReleaseOver(kNet);
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_TRUE(Carried(kPortKey));
  EXPECT_EQ(State(kNet), kElemStateHotspotShown);

  ASSERT_TRUE(Find(kScissorsRow)) << Describe();
  ASSERT_TRUE(Use(kScissors)) << Describe();
  EXPECT_EQ(State(kNet), kElemStateRemoved);
  EXPECT_EQ(State(kLock), kElemStateHotspotShown);
  EXPECT_TRUE(Shown(kLock));
  EXPECT_EQ(PlayedAt("effects/compare_orgasm.lua"), (std::vector<TVec2>{TVec2(290, 430)})) << "at once";

  // The key on the lock: the crate opens on the jewel and the puzzle opens
  // over the scene; the sparkle waits for it.
  ASSERT_TRUE(Hold(kPortKey)) << Describe();
  // The scissors have already started this effect at the same spot. Without the earlier list that
  // sparkle would be taken for the one that belongs to the key.
  const auto sparklesBefore = Effects("effects/compare_orgasm.lua");
  ReleaseOver(kLock);
  // From here to the Settle call the puzzle is open. Settle solves it, so all that must be true
  // during the puzzle is checked first.
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), 1);
  // The cast gives null both when no puzzle is found and when it is another kind, so one check
  // covers both.
  EXPECT_NE(dynamic_cast<C_MCG_SpinGLogic*>(FindPuzzleIn(Top())), nullptr);
  EXPECT_FALSE(Carried(kPortKey));
  // The open crate and the jewel carry sounds the key's reaction leaves unplayed.
  EXPECT_EQ(Playing("004"), 0u);
  EXPECT_EQ(Playing("033"), 0u);
  EXPECT_EQ(State(kOpenCrate), kElemStateShown);
  EXPECT_EQ(State(kJewel), kElemStateItemShown);
  EXPECT_TRUE(StartedSince("effects/compare_orgasm.lua", sparklesBefore).empty()) << "not while the puzzle is open";
  ASSERT_TRUE(Settle()) << Describe();  // the spin bot sets the picture right
  // An index of -1 means that no puzzle is pending; it was 1 while this one was open.
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(StartedSince("effects/compare_orgasm.lua", sparklesBefore), (std::vector<TVec2>{TVec2(290, 430)}));
  EXPECT_TRUE(Shown(kOpenCrate));
  EXPECT_FALSE(Shown(kLock));
  ASSERT_TRUE(Find(kJewel)) << Describe();
  EXPECT_EQ(State(kJewel), kElemStateRemoved);
  EXPECT_EQ(Remaining("gl_jewel"), 0);
}

// A quit inside the spin puzzle keeps it for the next galleon scene that
// fades in: the same visit again, or another of the galleon's visits. There
// it opens on its own; solving it changes none of that scene's rows, the
// crate stays as the key left it, and the sparkle meant for after it is not
// carried over.
class GalleonPendingPuzzle : public Galleon, public ::testing::WithParamInterface<int> {};

// Quits with the puzzle open, enters the visit given by the parameter and lets the puzzle be
// solved there. The rows of both visits are compared before and after.
TEST_P(GalleonPendingPuzzle, TheSpinPuzzleLeftByAQuitReopensWhenTheNextGalleonSceneHasFadedIn) {
  const int reopenIn = GetParam();
  // The scissors are brought along here so that they need not be found first.
  NewGameAt(kSecondVisit, {kPortKey, kScissors});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  ASSERT_TRUE(Use(kScissors)) << Describe();
  ASSERT_TRUE(Hold(kPortKey)) << Describe();
  ReleaseOver(kLock);
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  ASSERT_TRUE(stack->script->DoLuaString("SendGameMessage('quit')"));
  // Leaving takes some frames, so this runs until the scene is gone, with 300 frames as the limit.
  for (int n = 0; n < 300 && GetHOLogic(); ++n) stack->Frame(kFrameMs, 0xFF000000);
  ASSERT_EQ(GetHOLogic(), nullptr) << "the scene leaves with the puzzle";
  C_PlayerProgress* progress = GetPlayerProgress();
  EXPECT_EQ(progress->GetScenePuzzleIndex(), 1);
  // A copy, not a reference: it has to keep the rows as they were at the quit for the comparison
  // at the end. The same goes for the copy named before.
  const StageProgress crate = progress->GetStageProgress(kSecondVisit);
  EXPECT_EQ(crate.elementStates[kOpenCrate], kElemStateShown);
  EXPECT_EQ(crate.elementStates[kJewel], kElemStateItemShown);
  EXPECT_EQ(crate.elementStates[kLock], kElemStateRemoved);

  progress->SetCurrentStageIndex(reopenIn);
  const StageProgress before = progress->GetStageProgress(reopenIn);
  EXPECT_EQ(OpenVisit(), nullptr) << "the puzzle is on top, the scene does not play";
  // OpenVisit returns null while the puzzle covers the scene, so the new scene is fetched
  // directly. The old pointer belongs to the scene that was left.
  scene = GetHOLogic();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  EXPECT_NE(dynamic_cast<C_MCG_SpinGLogic*>(FindPuzzleIn(Top())), nullptr);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), 1);
  ASSERT_TRUE(Settle()) << Describe();  // the spin bot sets the picture right
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  const StageProgress& after = progress->GetStageProgress(reopenIn);
  for (int id = 0; id < kElementStates; ++id) EXPECT_EQ(after.elementStates[id], before.elementStates[id]) << id;
  const StageProgress& crateAfter = progress->GetStageProgress(kSecondVisit);
  for (int id = 0; id < kElementStates; ++id) EXPECT_EQ(crateAfter.elementStates[id], crate.elementStates[id]) << id;
  // Looks at the full list with nothing left out, so a single sparkle carried over would fail.
  EXPECT_TRUE(PlayedAt("effects/compare_orgasm.lua").empty());
}

// 65 returns to the visit that was left, 57 enters another one, where the untouched rows are not
// simply those of the crate scene.
INSTANTIATE_TEST_SUITE_P(Visits, GalleonPendingPuzzle, ::testing::Values(kSecondVisit, kFirstVisit),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == kSecondVisit ? std::string("TheSameVisit") : std::string("TheFirstVisit");
                         });

// The water slides down 0.30 px a drawn frame and starts again at -236
// once it reaches y 0; it never moves sideways.
TEST_F(Galleon, TheWaterSlidesDownAndStartsAgainAtTheTop) {
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  const C_Entity* water = Entity(kWater);
  ASSERT_NE(water, nullptr);
  EXPECT_TRUE(Shown(kWater));
  std::vector<int> restarts;
  float last = water->GetPosition().y;
  // A loop lasts about 787 frames, so wherever the water starts, the second restart comes by about
  // frame 1574 and 1700 frames are enough for two.
  for (int frame = 0; frame < 1700; ++frame) {
    stack->Frame(kFrameMs, 0xFF000000);
    const TVec2 now = water->GetPosition();
    ASSERT_EQ(now.x, 0.0f);
    ASSERT_LT(now.y, 0.0f);
    ASSERT_GE(now.y, -236.0f);
    // The water otherwise only moves down, with y growing, so a smaller y can only be a restart.
    if (now.y < last) {
      restarts.push_back(frame);
      EXPECT_EQ(now.y, -236.0f);
      // The step not taken must have reached 0; the small margin allows for rounding that adds up
      // over hundreds of float additions.
      EXPECT_GT(last + 0.3f, -0.001f) << "restarted only on reaching 0";
    } else {
      EXPECT_NEAR(now.y - last, 0.3f, 0.001f) << "frame " << frame;
    }
    last = now.y;
  }
  // 236 px at 0.30 a frame: 787 frames a loop.
  ASSERT_GE(restarts.size(), 2u);
  // 236 / 0.3 is 786.67, so the 787th step reaches 0. Rounding may shift that by one frame.
  EXPECT_NEAR(restarts[1] - restarts[0], 787, 1);
}

}  // namespace
