// The temple gate's visits on the real screen, played by clicks: the hammer
// and the squirrel, the close-up with the way piece, and the four boards of
// the third visit in any order.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/entities/animentity.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/screens/screentext.h"
#include "game/shell/progress/usersettings.h"
#include "core/widgets/text.h"
#include "game/content/names/contentnames.h"
#include "locationtesting.h"
#include "support/screenshot.h"

std::vector<VisitCase> TempleGateVisits() {
  return {
      // The hammer used, the squirrel eating, the close-up done.
      {"templegate1", 33, {}, {{82, 1}, {83, 1}, {84, 1}, {85, 6}, {86, 7}, {88, 6}, {89, 1}}},
      {"templegate2", 41, {}, {}},
      // Every board done, the gate open, the way piece found.
      {"templegate3",
       47,
       {},
       {{82, 5}, {83, 5}, {84, 5}, {85, 5}, {86, 6}, {87, 1}, {88, 1}, {89, 1}, {90, 1}, {91, 1}}},
  };
}

namespace {

constexpr int kGate1 = 33, kGate3 = 47;
constexpr int32_t kHammer = 73, kFirstWayPiece = 75, kSecondWayPiece = 76;
// The first visit's rows.
constexpr int32_t kNuts = 84, kShattered = 85, kSitting = 86, kJumping = 87, kEating = 88, kHollow = 89,
                  kWayPieceInside = 83;
// The third visit's: the board hotspots 82-85 (codes 1011-1014), the
// opening, the way piece, the markers 88-91 in the hotspots' order.
constexpr int32_t kOpening = 86, kWayPieceBehind = 87;
constexpr int32_t kBoards[] = {82, 83, 84, 85};
constexpr int32_t kMarkerOf[] = {88, 89, 90, 91};

class TempleGate : public LocationTest {
 protected:
  const C_StaticAnimEntity* Anim(int32_t id) const { return dynamic_cast<const C_StaticAnimEntity*>(Entity(id)); }

  // The boards done in this order, each by pressing its hotspot and letting
  // the navigation bot solve it; after each, only the boards done so far and
  // their own markers are gone, and the gate opens with the last alone.
  void SolveBoards(const std::vector<int>& order) {
    std::vector<bool> done(4, false);
    for (size_t step = 0; step < order.size(); ++step) {
      const int board = order[step];
      ASSERT_TRUE(Press(kBoards[board])) << Describe();
      done[board] = true;
      for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE("board " + std::to_string(b) + " after " + std::to_string(step + 1) + " boards");
        EXPECT_EQ(State(kBoards[b]), done[b] ? kElemStateHotspotHidden : kElemStateHotspotShown);
        EXPECT_EQ(Shown(kBoards[b]), !done[b]);
        EXPECT_EQ(State(kMarkerOf[b]), done[b] ? kElemStateRemoved : kElemStateShown);
        EXPECT_EQ(Shown(kMarkerOf[b]), !done[b]);
      }
      const bool open = step + 1 == 4;
      EXPECT_EQ(Shown(kOpening), open);
      EXPECT_EQ(State(kOpening), open ? kElemStateShown : kElemStateHidden);
      EXPECT_EQ(Shown(kWayPieceBehind), open);
      EXPECT_EQ(State(kWayPieceBehind), open ? kElemStateItemShown : kElemStateItemHidden);
    }
  }
};

TEST_F(TempleGate, TheHammerShattersTheNutsAndTheSquirrelJumpsDownThenEats) {
  NewGameAt(kGate1, {kHammer});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  ASSERT_NE(Anim(kSitting), nullptr);
  EXPECT_TRUE(Shown(kNuts));
  EXPECT_TRUE(Shown(kSitting) && Anim(kSitting)->IsRunning());
  for (int32_t id : {kShattered, kJumping, kEating, kHollow}) EXPECT_FALSE(Shown(id)) << id;

  ASSERT_TRUE(Use(kHammer)) << Describe();
  EXPECT_FALSE(Carried(kHammer));
  EXPECT_EQ(State(kNuts), kElemStateRemoved);
  EXPECT_TRUE(Shown(kShattered));
  EXPECT_EQ(State(kShattered), kElemStateShown);
  EXPECT_FALSE(Shown(kSitting));
  EXPECT_FALSE(Anim(kSitting)->IsRunning());
  EXPECT_EQ(State(kSitting), kElemStateHidden);
  EXPECT_TRUE(Shown(kHollow));
  EXPECT_EQ(State(kHollow), kElemStateHotspotShown);
  // The jump plays once; the eating waits for its end.
  EXPECT_TRUE(Shown(kJumping) && Anim(kJumping)->IsRunning());
  EXPECT_FALSE(Shown(kEating));
  EXPECT_EQ(State(kEating), kElemStateUntouched);

  Frames(150);
  EXPECT_FALSE(Shown(kJumping));
  EXPECT_TRUE(Shown(kEating) && Anim(kEating)->IsRunning());
  EXPECT_EQ(State(kEating), kElemStateShown);

  // A later build shows what the states say: no nuts, no sitting squirrel,
  // the shattered nuts, the eating squirrel and the hollow still to click.
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kNuts));
  EXPECT_FALSE(Shown(kSitting));
  EXPECT_FALSE(Shown(kJumping));
  EXPECT_TRUE(Shown(kShattered));
  EXPECT_TRUE(Shown(kEating) && Anim(kEating)->IsRunning());
  EXPECT_TRUE(Shown(kHollow));
  EXPECT_FALSE(Shown(kWayPieceInside));
}

TEST_F(TempleGate, TheCloseUpInTheHollowGivesTheWayPieceWithoutAClickInTheScene) {
  NewGameAt(kGate1, {kHammer});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  // Nothing to press before the hammer.
  EXPECT_FALSE(Press(kHollow));
  ASSERT_TRUE(Use(kHammer)) << Describe();
  ASSERT_TRUE(Press(kHollow)) << Describe();
  EXPECT_TRUE(Carried(kFirstWayPiece)) << Describe();
  EXPECT_EQ(State(kWayPieceInside), kElemStateRemoved);
  EXPECT_EQ(State(kHollow), kElemStateRemoved);
  EXPECT_FALSE(Shown(kHollow));

  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kHollow));
  EXPECT_FALSE(Shown(kWayPieceInside));
  EXPECT_TRUE(Carried(kFirstWayPiece));
}

// With only the way piece left, which waits in the hollow's close-up, the
// hint rings the hollow the squirrel left, seen in the frame as the ring's
// sparks around it, and the bubble says that something here opens up; it
// names no puzzle, as the visit has none.
TEST_F(TempleGate, AHintWithOnlyTheWayPieceLeftRingsTheHollowThatOpens) {
  NewGameAt(kGate1);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  // Every object in sight, the hammer among them, which then cracks the nuts.
  for (int32_t next = HOBot::NextListedItem(*scene); next != -1; next = HOBot::NextListedItem(*scene))
    ASSERT_TRUE(Find(scene->GetItemEntities()[static_cast<size_t>(next)].GetId())) << Describe();
  ASSERT_TRUE(Use(kHammer)) << Describe();
  ASSERT_EQ(Remaining("tg_waypiece"), 1);
  EXPECT_FALSE(Shown(kWayPieceInside));
  // The squirrel still for the pictures: only the ring moves between them.
  for (C_StaticAnimEntity& anim : scene->GetAnimEntities()) anim.SetHidden(true);
  stack->DrawEvery(1);  // the ring's sparks run from its first draw
  stack->Draw(0xFF000000);
  const Screenshot before = CaptureBackBuffer(*stack->device, 800, 600);
  scene->GetHintButton().SetFrame(40);  // charged
  scene->GetHintButton().Stop();
  stack->ClickAt(TPoint(762, 547));
  for (int n = 0; n < 20; ++n) stack->Frame(frameMs, 0xFF000000);
  EXPECT_EQ(std::string(scene->GetBubble().textId.View()), "bubble_puzzle") << Describe();
  const std::string said = GetScreenString("bubble_puzzle").CStr();
  EXPECT_EQ(said.find("puzzle"), std::string::npos) << said;
  EXPECT_NE(said.find("opens"), std::string::npos) << said;

  const C_Entity* hollow = Entity(kHollow);
  ASSERT_NE(hollow, nullptr);
  const TVec2 middle = hollow->GetPosition() + TVec2(static_cast<float>(hollow->GetPictureWidth() / 2),
                                                     static_cast<float>(hollow->GetPictureHeight() / 2));
  ASSERT_NE(scene->GetHintCircle(), nullptr) << "the hollow is ringed";
  EXPECT_EQ(scene->GetHintCircle()->GetRenderOffset().x, middle.x);
  EXPECT_EQ(scene->GetHintCircle()->GetRenderOffset().y, middle.y);
  stack->Draw(0xFF000000);
  const Screenshot ringed = CaptureBackBuffer(*stack->device, 800, 600);
  int sparks = 0;
  for (int y = static_cast<int>(middle.y) - 50; y <= static_cast<int>(middle.y) + 50; ++y)
    for (int x = static_cast<int>(middle.x) - 50; x <= static_cast<int>(middle.x) + 50; ++x) {
      const float d = std::hypot(static_cast<float>(x) - middle.x, static_cast<float>(y) - middle.y);
      if (d < 34 || d > 48) continue;
      const int blueBefore = static_cast<int>(before.At(x, y) & 0xFF), blueNow = static_cast<int>(ringed.At(x, y) & 0xFF);
      sparks += blueNow > blueBefore + 40;
    }
  EXPECT_GT(sparks, 20) << "the ring's sparks show around the hollow";
  EXPECT_FALSE(scene->GetHintButton().IsPlaying()) << "the charge is kept";
}

// A tester's pointer over the gems, and clicks on them: the readout at the
// top left names what lies under the pointer, a gem too, and nothing is
// looked up that has no text.
TEST_F(TempleGate, ATestersPointerOverTheGemsNamesThemAndLogsNoMissingText) {
  NewGameAt(kGate1, {kHammer});
  GetUserSettings()->SetTester(true);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  int gems = 0;
  for (int32_t next = HOBot::NextGem(*scene); next != -1; next = HOBot::NextGem(*scene)) {
    TPoint at;
    ASSERT_TRUE(HOBot::PointOf(*scene, next, at));
    stack->Pointer(kEventMouseMove, at);
    const TWindow* readout = scene->GetParent()->FindChild(kHOMousePosText, -1);
    ASSERT_NE(readout, nullptr);
    const std::string shown = dynamic_cast<const TText*>(readout)->GetLabel().CStr();
    EXPECT_NE(shown.find("gem"), std::string::npos) << shown;
    stack->ClickAt(at);
    ASSERT_TRUE(Settle());
    ++gems;
  }
  EXPECT_EQ(gems, 2);
  const std::string log = stack->ReadLog();
  EXPECT_EQ(log.find("Missing string"), std::string::npos) << log;
}

// The way piece, which fits nothing here, let go over the nuts again and
// again: it goes back to the bag, and each time one of the three remarks
// says that it does not work; none of them sends the player to look for
// another thing, as the spot may be the wrong one.
TEST_F(TempleGate, AThingThatFitsNothingHereIsRefusedWithARemarkThatBlamesNeitherTheThingNorTheSpot) {
  NewGameAt(kGate1, {kFirstWayPiece});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  std::set<std::string> remarks;
  for (int attempt = 0; attempt < 12; ++attempt) {
    ASSERT_TRUE(Hold(kFirstWayPiece)) << Describe();
    ReleaseOver(kNuts);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Carried(kFirstWayPiece));
    EXPECT_TRUE(Shown(kNuts)) << "nothing changes";
    remarks.insert(scene->GetBubble().textId.CStr());
  }
  EXPECT_TRUE(std::includes(std::begin(kHOErrorBubbles), std::end(kHOErrorBubbles), remarks.begin(), remarks.end(),
                            [](const std::string& a, const std::string& b) { return a < b; }))
      << ::testing::PrintToString(remarks);
  for (const char* label : kHOErrorBubbles) {
    const std::string said = GetScreenString(label).CStr();
    for (const char* hint : {"else", "other", "Maybe", "maybe", "try"})
      EXPECT_EQ(said.find(hint), std::string::npos) << label << ": " << said;
  }
}

TEST_F(TempleGate, TheBoardsInOneOrderEachRemoveTheirOwnMarkerAndTheFourthOpensTheGate) {
  NewGameAt(kGate3);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  SolveBoards({3, 1, 0, 2});
  ASSERT_TRUE(Find(kWayPieceBehind)) << Describe();
  EXPECT_TRUE(Carried(kSecondWayPiece));
  EXPECT_EQ(State(kWayPieceBehind), kElemStateRemoved);
}

TEST_F(TempleGate, BoardsDoneBeforeLeavingStayDoneAndTheRestStillOpenTheGate) {
  NewGameAt(kGate3);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  SolveBoards({0, 2});
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  for (int b = 0; b < 4; ++b) {
    const bool done = b == 0 || b == 2;
    EXPECT_EQ(Shown(kBoards[b]), !done) << "board " << b;
    EXPECT_EQ(Shown(kMarkerOf[b]), !done) << "board " << b;
  }
  EXPECT_FALSE(Shown(kOpening));
  EXPECT_FALSE(Shown(kWayPieceBehind));
  ASSERT_TRUE(Press(kBoards[1])) << Describe();
  EXPECT_FALSE(Shown(kOpening));
  ASSERT_TRUE(Press(kBoards[3])) << Describe();
  EXPECT_TRUE(Shown(kOpening));
  EXPECT_EQ(State(kWayPieceBehind), kElemStateItemShown);
  EXPECT_TRUE(Shown(kWayPieceBehind));
}

}  // namespace
