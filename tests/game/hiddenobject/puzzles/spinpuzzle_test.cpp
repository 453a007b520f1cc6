// The spinning pictures on their screen scripts, headless: rings found by
// distance, the gearing one link deep, the snap on release, the drag sound,
// the win and the close, the help, the quit and the skip's result, and the
// bot solving each board by pointer events.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/windows/windowmanager.h"
#include "game/content/records.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/shellscreentesting.h"
#include "spinbot.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
float Radians(float degrees) { return degrees * kPi / 180.0f; }

// The galleon's screen, counting the drag sounds it plays.
class CountingGalleon : public C_MCG_SpinGLogic {
 public:
  // Handed to the window manager as the factory for the galleon's window type. Without that
  // registration the manager builds its usual window and dragSounds stays empty.
  static TWindow* Create() { return new CountingGalleon; }
  // The time is noted when the sound is asked for, then the call goes on to the base class, so the
  // screen behaves as it does uncounted.
  void PlaySound(const TString& name, bool loop) override {
    if (name == kDragSound) dragSounds.push_back(ClockTime());
    C_MCG_SpinGLogic::PlaySound(name, loop);
  }
  // Static because the manager creates the window, not the test. It outlives a test, so SetUp
  // clears it.
  static inline std::vector<uint32_t> dragSounds;
};

// The script file to run, the name its window is found by, and the number the progress must hold
// before the script runs.
struct Board {
  const char* script;
  const char* window;
  int32_t number;
};
constexpr Board kMaiacave = {"mcg_spin_maiacave.lua", "mcg_spin_maiacave", 0};
constexpr Board kGalleon = {"mcg_spin_galleon.lua", "mcg_spin_galleon", 1};
constexpr Board kSecretroom = {"mcg_spin_secretroom.lua", "mcg_spin_secretroom", 2};

// Runs the boards through the script and mouse events of the shell fixture. Open sets screen,
// which the point and rotation helpers read, so they may be called only after an Open that gave a
// window. A test that waits for the close sets windowName first.
class SpinPuzzle : public ShellScreenTest {
 protected:
  void SetUp() override {
    ShellScreenTest::SetUp();
    // Seeded before the progress is made, because making it draws from the same generator; the
    // other order would change the boards' start angles.
    platform.GetRandom().Seed(2912);
    progress = CreatePlayerProgress();
    // A current stage is needed for the screen to get its table; without one the board closes at
    // once.
    progress->SetCurrentStageIndex(2);
    CountingGalleon::dragSounds.clear();
  }
  void TearDown() override {
    DeletePlayerProgress();
    ShellScreenTest::TearDown();
  }

  // Opens the board's script over the root as the scene's launcher would,
  // and plays the first tick; the help of a board that opens it first is
  // closed by its button.
  C_SpinPuzzle* Open(const Board& board, bool closeHelp = true) {
    // The number has to be in place before the script opens the window, since the progress
    // supplies the table for it.
    progress->SetScenePuzzleIndex(board.number);
    Command(std::string("DoModal('scripts/") + board.script + "')");
    Tick();
    // Null both when no such window exists and when it is of another type, so tests check the
    // result before they use screen.
    screen = dynamic_cast<C_SpinPuzzle*>(Find(board.window));
    if (screen && closeHelp && screen->GetState() == C_PuzzleFrame::kStateHelp) {
      ClickWindow("close");
      Tick();
    }
    return screen;
  }
  void ClickWindow(const char* name) {
    // A missing window fails the test here, but the assertion leaves only this helper and the
    // caller runs on.
    TWindow* window = Find(name);
    ASSERT_NE(window, nullptr) << name;
    const TRect r = window->GetScreenRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A point at the distance straight right of the centre.
  TPoint Right(float distance) const {
    // The cast drops fractions, so whole distances land exactly and others up to a pixel nearer
    // the centre.
    const TPoint c = screen->GetBoard().centre;
    return TPoint(c.x + static_cast<int32_t>(distance), c.y);
  }
  TPoint Below(float distance) const {
    const TPoint c = screen->GetBoard().centre;
    return TPoint(c.x, c.y + static_cast<int32_t>(distance));
  }
  // The middle of ring k's band, straight right of the centre.
  TPoint OnRing(int k) const {
    // Ring k lies between radius[k] and radius[k + 1], so a board of n rings has n + 1 radii. With
    // edges at 40 and 61 the point is 50 pixels out.
    const SpinRingRadii& r = screen->GetBoard().radii;
    return Right(static_cast<float>(r.radius[k] + r.radius[k + 1]) / 2);
  }
  TPoint BelowOnRing(int k) const {
    const SpinRingRadii& r = screen->GetBoard().radii;
    return Below(static_cast<float>(r.radius[k] + r.radius[k + 1]) / 2);
  }
  std::vector<float> Rotations() const {
    std::vector<float> out;
    for (int k = 0; k < screen->GetRingCount(); ++k) out.push_back(screen->GetRing(k).GetRotation());
    return out;
  }
  // Takes degrees and sets the rings directly, without a drag or a release, so a ring put at 5
  // degrees stays there until something is let go. Give no more values than the board has rings;
  // rings beyond a shorter list keep their angle.
  void SetRotations(const std::vector<float>& degrees) {
    for (size_t k = 0; k < degrees.size(); ++k) screen->GetRing(static_cast<int32_t>(k)).SetRotation(Radians(degrees[k]));
  }
  // The three actions hold this fixture, so the pointer must not outlive the test. A tick follows
  // each event, which means a drag also moves the screen's clock on.
  PuzzlePointer Pointer() {
    PuzzlePointer pointer;
    pointer.down = [this](const TPoint& p) { Mouse(kEventMouseDown, p.x, p.y); Tick(); };
    pointer.move = [this](const TPoint& p) { Mouse(kEventMouseMove, p.x, p.y); Tick(); };
    pointer.up = [this](const TPoint& p) { Mouse(kEventMouseUp, p.x, p.y); Tick(); };
    return pointer;
  }
  // Ticks until the screen has gone; false when it stays.
  bool ClosesWithin(int ticks) {
    // The window is looked for before each tick, so one that has already gone costs none.
    for (int n = 0; n < ticks && Find(windowName); ++n) Tick();
    return Find(windowName) == nullptr;
  }
  bool ButtonEnabled(const char* name) {
    // A missing window reads as not enabled.
    TWindow* window = Find(name);
    return window && window->HasFlags(TWindow::kEnabled);
  }

  C_PlayerProgress* progress = nullptr;
  C_SpinPuzzle* screen = nullptr;
  const char* windowName = "";
};

TEST_F(SpinPuzzle, RingsAreFoundByDistanceWithBoundariesToTheOuterRing) {
  for (const Board& board : {kMaiacave, kGalleon, kSecretroom}) {
    SCOPED_TRACE(board.script);
    ASSERT_NE(Open(board), nullptr);
    const SpinRingRadii& r = screen->GetBoard().radii;
    const int n = r.rings;
    ASSERT_EQ(screen->GetRingCount(), n);
    struct Case {
      float distance;
      int ring;
    };
    // The innermost edge belongs to no ring and the outermost to the last ring, while an edge
    // between two rings belongs to the outer one. With radii 40, 80 and 120, distance 40 gives -1,
    // 41 and 79 give 0, 80 and 120 give 1, and 121 gives -1.
    std::vector<Case> cases = {{0, -1},
                               {static_cast<float>(r.radius[0]), -1},
                               {static_cast<float>(r.radius[0] + 1), 0},
                               {static_cast<float>(r.radius[n]), n - 1},
                               {static_cast<float>(r.radius[n] + 1), -1}};
    for (int k = 1; k < n; ++k) {
      cases.push_back({static_cast<float>(r.radius[k] - 1), k - 1});
      cases.push_back({static_cast<float>(r.radius[k]), k});
    }
    for (const Case& c : cases) {
      EXPECT_EQ(screen->RingAt(Right(c.distance)), c.ring) << "right " << c.distance;
      EXPECT_EQ(screen->RingAt(Below(c.distance)), c.ring) << "below " << c.distance;
    }
    Command("CloseWindow()");
    Tick();
  }
}

// Ring 3 of the galleon drags a quarter turn: rings 1 and 4 turn with it,
// ring 5 against it, by the same angle, and ring 4's own links (1 and 5)
// are not followed further.
TEST_F(SpinPuzzle, GearingTurnsLinkedRingsOneLinkDeep) {
  struct Case {
    Board board;
    int held;
    std::vector<float> factor;  // per ring: how the quarter turn reaches it
  };
  // A factor of 1 turns with the held ring, -1 against it, and 0 stays put. Held ring 2 of the
  // galleon turns ring 0 backwards and ring 5 along with it; the galleon's ring 5 and the cave's
  // ring 0 drive nothing.
  const Case cases[] = {
      {kGalleon, 3, {0, 1, 0, 1, 1, -1}},  {kGalleon, 5, {0, 0, 0, 0, 0, 1}},
      {kGalleon, 2, {-1, 0, 1, 0, 0, 1}},  {kSecretroom, 3, {0, 1, 0, 1, 1, -1}},
      {kMaiacave, 0, {1, 0, 0, 0}},        {kMaiacave, 1, {-1, 1, 0, 1}},
      {kMaiacave, 2, {1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board.script) + " ring " + std::to_string(c.held));
    ASSERT_NE(Open(c.board), nullptr);
    // From 90 degrees a ring with factor 1 should end at 180, one with -1 at 0, and one with 0
    // still at 90.
    SetRotations(std::vector<float>(static_cast<size_t>(screen->GetRingCount()), 90.0f));
    const std::vector<float> before = Rotations();
    Mouse(kEventMouseDown, OnRing(c.held).x, OnRing(c.held).y);
    // A move to the pressed point gives the drag its starting angle. Without it the quarter turn
    // would be the first move and would turn nothing.
    Mouse(kEventMouseMove, OnRing(c.held).x, OnRing(c.held).y);
    EXPECT_EQ(Rotations(), before) << "the first move only takes the angle";
    // From straight right to straight down: exactly a quarter turn clockwise.
    Mouse(kEventMouseMove, BelowOnRing(c.held).x, BelowOnRing(c.held).y);
    const std::vector<float> after = Rotations();
    for (size_t k = 0; k < after.size(); ++k)
      EXPECT_FLOAT_EQ(after[k], before[k] + c.factor[k] * kPi / 2) << "ring " << k;
    // Let go after the comparison, because the release snaps rings near upright and would change
    // the angles being checked.
    Mouse(kEventMouseUp, BelowOnRing(c.held).x, BelowOnRing(c.held).y);
    Command("CloseWindow()");
    Tick();
  }
}

TEST_F(SpinPuzzle, AGearToADisabledRingIsSkipped) {
  ASSERT_NE(Open(kGalleon), nullptr);
  SetRotations({90, 90, 90, 90, 90, 90});
  screen->GetRing(4).SetDisabled(true);
  const std::vector<float> before = Rotations();
  Mouse(kEventMouseDown, OnRing(3).x, OnRing(3).y);
  Mouse(kEventMouseMove, OnRing(3).x, OnRing(3).y);
  Mouse(kEventMouseMove, BelowOnRing(3).x, BelowOnRing(3).y);
  // Compared exactly, as the disabled ring must not be touched at all, while ring 1, driven by the
  // same drag, still gets its quarter turn.
  EXPECT_EQ(Rotations()[4], before[4]);
  EXPECT_FLOAT_EQ(Rotations()[1], before[1] + kPi / 2);
}

// Every enabled ring within 10 degrees of upright snaps to exactly 0 on a
// release, whichever ring was held; the rotations themselves are never
// reduced to one turn.
TEST_F(SpinPuzzle, TheReleaseSnapsRingsNearUprightAndNeverWrapsTheRest) {
  ASSERT_NE(Open(kGalleon), nullptr);
  struct Case {
    float degrees;
    bool snaps;
  };
  // The distance counts from the nearest whole turn and the limit itself is outside: 715 is 5
  // short of 720 and snaps, to 0 and not to 720, while 350 and 10 are exactly 10 away and stay.
  const Case cases[] = {{355, true}, {5, true}, {-5, true}, {715, true}, {350, false}, {10, false}, {349.5f, false}, {10.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // The other rings stand at 180, far from the snap, so the board can't be solved by the release
    // and ring 0 alone is tested.
    SetRotations({c.degrees, 180, 180, 180, 180, 180});
    // Ring 5 drives no ring and the pointer does not travel, so ring 0 can change only through the
    // release.
    Click(OnRing(5).x, OnRing(5).y);
    EXPECT_EQ(screen->GetRing(0).GetRotation(), c.snaps ? 0.0f : Radians(c.degrees));
  }
  // A disabled ring keeps its angle.
  SetRotations({5, 180, 180, 180, 180, 180});
  screen->GetRing(0).SetDisabled(true);
  Click(OnRing(5).x, OnRing(5).y);
  EXPECT_EQ(screen->GetRing(0).GetRotation(), Radians(5));
  screen->GetRing(0).SetDisabled(false);

  // Dragged across the top from 350 to 10 degrees of bearing: the pointer's
  // angle jumps by a whole turn, which the rotation keeps.
  SetRotations({0, 180, 180, 180, 180, 180});
  const SpinRingRadii& r = screen->GetBoard().radii;
  const float radius = static_cast<float>(r.radius[0] + r.radius[1]) / 2;
  const TPoint c = screen->GetBoard().centre;
  // Bearing 0 is straight up and grows clockwise; y is subtracted because the screen's y grows
  // downwards. Rounding to the nearest pixel keeps the point close to the circle.
  auto at = [&](float bearing) {
    return TPoint(c.x + static_cast<int32_t>(std::lround(radius * std::sin(Radians(bearing)))),
                  c.y - static_cast<int32_t>(std::lround(radius * std::cos(Radians(bearing)))));
  };
  Mouse(kEventMouseDown, at(330).x, at(330).y);
  Mouse(kEventMouseMove, at(330).x, at(330).y);
  Mouse(kEventMouseMove, at(345).x, at(345).y);
  Mouse(kEventMouseMove, at(15).x, at(15).y);
  Mouse(kEventMouseMove, at(30).x, at(30).y);
  // The steps of a drag add up to the last pointer angle minus the first, here about 30 - 330 =
  // -300 degrees, although the hand moved 60. Both ends are read back through PointerAngle because
  // pixel rounding shifts them slightly.
  const float turned = screen->PointerAngle(at(30)) - screen->PointerAngle(at(330));
  EXPECT_LT(turned, -kPi) << "the jump at the top is kept";
  EXPECT_FLOAT_EQ(screen->GetRing(0).GetRotation(), turned);
  Mouse(kEventMouseUp, at(30).x, at(30).y);
  EXPECT_FLOAT_EQ(screen->GetRing(0).GetRotation(), turned) << "60 degrees: not snapped, not wrapped";
}

TEST_F(SpinPuzzle, TheDragSoundPlaysAtMostOncePer1300Ms) {
  // Must come before Open, which creates the window through the registered factory.
  manager->RegisterWindowType("MCG_SpinGalleonWindow", CountingGalleon::Create);
  ASSERT_NE(Open(kGalleon), nullptr);
  SetRotations({90, 90, 90, 90, 90, 90});
  Mouse(kEventMouseMove, OnRing(2).x, OnRing(2).y);
  Mouse(kEventMouseMove, BelowOnRing(2).x, BelowOnRing(2).y);
  EXPECT_TRUE(CountingGalleon::dragSounds.empty()) << "hovering turns nothing";

  Mouse(kEventMouseDown, OnRing(2).x, OnRing(2).y);
  for (int step = 0; step < 200; ++step) {
    const TPoint p = step % 2 ? OnRing(2) : BelowOnRing(2);
    Mouse(kEventMouseMove, p.x, p.y);
    // The tick length changes halfway, so a limit counted in moves instead of milliseconds would
    // show. Over 2,100 ms a second sound fits after 1,300, but a third would need more than 2,600.
    Tick(step < 100 ? 16 : 5);
  }
  const std::vector<uint32_t>& sounds = CountingGalleon::dragSounds;
  // Two sounds are needed for the gaps below to be checked at all, and they show that the sound
  // comes again during one long drag.
  ASSERT_GE(sounds.size(), 2u);
  for (size_t k = 1; k < sounds.size(); ++k) EXPECT_GT(sounds[k] - sounds[k - 1], 1300u) << k;
  // 100 moves 16 ms apart and 100 moves 5 ms apart: 2,100 ms of dragging.
  EXPECT_LE(sounds.size(), 2u);
}

TEST_F(SpinPuzzle, TheSolvingReleaseHidesTheRingsDisablesTheButtonsAndClosesAfter150Ticks) {
  ASSERT_NE(Open(kGalleon), nullptr);
  windowName = kGalleon.window;
  EXPECT_TRUE(ButtonEnabled("mg_helpbutton"));
  // One ring is 5 degrees short of a whole turn, so the release snaps it to 0 and that completes
  // the board.
  SetRotations({0, 0, 0, 0, 0, 355});
  Click(OnRing(5).x, OnRing(5).y);  // the click's tick is the first after the win
  EXPECT_TRUE(screen->IsSolved());
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateWon);
  for (int k = 0; k < screen->GetRingCount(); ++k) EXPECT_TRUE(screen->GetRing(k).IsHidden()) << k;
  for (const char* name : {"mg_skipbutton", "mg_helpbutton", "mg_menubutton"}) EXPECT_FALSE(ButtonEnabled(name)) << name;
  // The click's tick was the first, so these 148 bring the count to 149 and the window must still
  // be there.
  for (int tick = 2; tick < 150; ++tick) Tick();
  ASSERT_NE(Find(windowName), nullptr) << "still there 149 ticks after the win";
  EXPECT_TRUE(ClosesWithin(3));
  // A solved board clears the puzzle number to -1; a quit leaves it.
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
}

TEST_F(SpinPuzzle, ARingStartingUprightCountsAsDone) {
  ASSERT_NE(Open(kMaiacave), nullptr);
  // Set without a press or release: IsSolved looks at the rotations as they stand.
  SetRotations({0, 0, 0, 0});
  EXPECT_TRUE(screen->IsSolved());
  // Well under a hundredth of a degree, far inside the snap's range, yet nothing has been let go
  // to snap it.
  screen->GetRing(3).SetRotation(0.0001f);
  EXPECT_FALSE(screen->IsSolved()) << "upright means exactly 0";
}

TEST_F(SpinPuzzle, OnlyTheCaveOpensItsHelpFirst) {
  for (const Board& board : {kMaiacave, kGalleon, kSecretroom}) {
    SCOPED_TRACE(board.script);
    ASSERT_NE(Open(board, false), nullptr);
    const bool cave = board.number == 0;
    EXPECT_EQ(screen->GetState(), cave ? C_PuzzleFrame::kStateHelp : C_PuzzleFrame::kStatePlay);
    EXPECT_EQ(TopName() == "scripts/mg_help.lua", cave);
    // The help's title and text are named on the boards that do not open it by themselves, too.
    EXPECT_EQ(Eval("gMG_HelpTitleStringID"), "mcg_spinningpict");
    EXPECT_EQ(Eval("gMG_HelpBodyStringID"), "mcg_help_spinningpict");
    if (cave) {
      // Presses wait for the help.
      const std::vector<float> before = Rotations();
      ClickWindow("close");
      Tick();
      EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
      EXPECT_EQ(Rotations(), before);
    }
    Command("CloseWindow()");
    Tick();
  }
}

TEST_F(SpinPuzzle, AQuitKeepsThePuzzleNumber) {
  ASSERT_NE(Open(kSecretroom), nullptr);
  windowName = kSecretroom.window;
  Command("SendGameMessage('quit')");
  EXPECT_TRUE(ClosesWithin(2));
  // The secret room's own number is still there, where a solved close would have left -1.
  EXPECT_EQ(progress->GetScenePuzzleIndex(), 2);
}

// The skip's result dialog ends with "endoffailsuccess": solved, not left
// waiting in state 7.
TEST_F(SpinPuzzle, TheSkipsResultCountsAsSolved) {
  ASSERT_NE(Open(kGalleon), nullptr);
  windowName = kGalleon.window;
  // Sent straight to the screen, without the skip button and its dialog, to test the message by
  // itself.
  Command("SendGameMessage('endoffailsuccess')");
  Tick();
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateWon);
  for (int k = 0; k < screen->GetRingCount(); ++k) EXPECT_TRUE(screen->GetRing(k).IsHidden()) << k;
  EXPECT_TRUE(ClosesWithin(152));
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
}

TEST_F(SpinPuzzle, WithoutATableTheScreenClosesAtOnceAsSolved) {
  // No current stage: the progress hands out no table.
  progress = CreatePlayerProgress();
  windowName = kGalleon.window;
  progress->SetScenePuzzleIndex(1);
  Command("DoModal('scripts/mcg_spin_galleon.lua')");
  // Two ticks are far too few for the 150 of a won board, so this close skips that wait.
  EXPECT_TRUE(ClosesWithin(2));
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  // The log line tells this close apart from a real win, which leaves the same -1 behind.
  EXPECT_TRUE(LogHas("C_MCG_SpinGLogic has no table"));
}

TEST_F(SpinPuzzle, TheBotSolvesEachBoardByDraggingRingsInGearingOrder) {
  for (const Board& board : {kMaiacave, kGalleon, kSecretroom}) {
    SCOPED_TRACE(board.script);
    ASSERT_NE(Open(board), nullptr);
    windowName = board.window;
    const PuzzlePointer pointer = Pointer();
    // The limit of 20 ends the loop if the bot keeps finding something to drag; the checks below
    // then fail instead of the test hanging.
    int drags = 0;
    while (drags < 20 && SpinBotStep(*screen, pointer)) ++drags;
    EXPECT_TRUE(screen->IsSolved());
    // Holds because a later ring in the order does not drive an earlier one, so an upright ring
    // stays upright. The galleon's six rings need at most six drags, fewer if one is upright
    // before its turn comes.
    EXPECT_LE(drags, screen->GetRingCount()) << "no ring turned twice";
    EXPECT_TRUE(ClosesWithin(160));
    EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  }
}

TEST_F(SpinPuzzle, TheGearingOrderTurnsEveryRingBeforeTheRingsItDrives) {
  for (const Board& board : {kMaiacave, kGalleon}) {
    SCOPED_TRACE(board.script);
    ASSERT_NE(Open(board), nullptr);
    const std::vector<int> order = SpinGearingOrder(*screen);
    ASSERT_EQ(order.size(), static_cast<size_t>(screen->GetRingCount()));
    // The order turned inside out: place[ring] is the ring's position in it. An order of 2, 0, 1
    // gives place[2] = 0, place[0] = 1 and place[1] = 2.
    std::vector<size_t> place(order.size());
    for (size_t k = 0; k < order.size(); ++k) place[static_cast<size_t>(order[k])] = k;
    for (int ring = 0; ring < screen->GetRingCount(); ++ring) {
      const SpinRingLinks& row = screen->GetBoard().links[ring];
      for (int32_t driven : {row.link1, row.link2, row.link3}) {
        // A negative link means the slot is unused and must be passed over before it serves as an
        // index.
        if (driven < 0) continue;
        // On the galleon ring 3 drives 4, and 4 drives 1 and 5, so 3 has to come before 4 and 4
        // before both. Rings that drove each other in a circle could not pass.
        EXPECT_LT(place[static_cast<size_t>(ring)], place[static_cast<size_t>(driven)]) << ring << " drives " << driven;
      }
    }
    Command("CloseWindow()");
    Tick();
  }
}

// Once the cover has gone, the skip button and the OK of its dialog solve the
// board.
TEST_F(SpinPuzzle, TheSkipButtonSolvesOnceTheCoverHasGone) {
  ASSERT_NE(Open(kSecretroom), nullptr);
  windowName = kSecretroom.window;
  EXPECT_FALSE(ButtonEnabled("mg_skipbutton"));
  int ticks = 0;
  // The cover goes with time, so frames are played until the button is enabled. The limit of
  // 10,000 frames, 160 seconds of game time, turns a cover that stays into a failure.
  while (!ButtonEnabled("mg_skipbutton") && ticks < 10000) {
    Frame(16);
    ++ticks;
  }
  ASSERT_TRUE(ButtonEnabled("mg_skipbutton")) << ticks;
  ClickWindow("mg_skipbutton");
  // The button by itself solves nothing: it opens this dialog, and the board stays in play until
  // its OK is clicked.
  ASSERT_EQ(TopName(), "scripts/ok.lua");
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay) << "not before the dialog is read";
  ClickWindow("ok");
  Tick();
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateWon);
  EXPECT_TRUE(ClosesWithin(152));
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
}

}  // namespace
