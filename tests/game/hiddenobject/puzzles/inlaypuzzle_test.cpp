// The inlay screens on the build's data: their own screen scripts, the
// generated boards and pieces, pointer events through the window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/script/windowscript.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "descriptions.h"
#include "game/app/gameentry.h"
#include "game/content/records.h"
#include "game/hiddenobject/puzzles/inlaybot.h"
#include "game/hiddenobject/puzzles/inlaypuzzle.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "inlays.h"
#include "support/gamestack.h"
#include "support/logcapture.h"

namespace {

constexpr int kStage = 2;
constexpr uint32_t kFrameMs = 16;

// The table is the index passed to GetScenePuzzleElements, not the number the progress holds; here
// it is one higher each time. The close delay counts ticks from the win.
struct Screen {
  const char* script;
  int32_t number;  // the launcher's scene-puzzle number
  int32_t table;
  int32_t closeDelay;
  bool helpFirst;
};
// The order A, palace garden, palace hall is also the order of the boards in inlays.txt, which the
// union test pairs with the screens by index.
const Screen kHA{"scripts/mcg_inlay_hephaistosa.lua", 3, 4, 230, true};
const Screen kPG{"scripts/mcg_inlay_palacegarden.lua", 4, 5, 250, false};
const Screen kPH{"scripts/mcg_inlay_palacehall.lua", 5, 6, 230, false};

// Global because the script creates the window through an argument-free factory, which leaves no
// way to hand it the fixture. SetUp empties it, so each test starts with no sounds.
std::vector<std::string> gSounds;

// The palace garden's screen, telling the sounds it plays.
class SoundingPG : public C_MCG_InlayPGLogic {
 public:
  static TWindow* Create() { return new SoundingPG; }
  // The base is not called, so a sound is only noted here. The other two screens keep their own
  // PlaySound and leave the list untouched.
  void PlaySound(const TString& name, bool) override { gSounds.emplace_back(name.View()); }
};

// Reads the description from the source tree while the screens run on the build's data, so a test
// that uses both compares the two. EXPECT is used because ASSERT cannot return from a function
// that has a result.
content::Inlays ReadInlays() {
  content::Inlays inlays;
  std::string text, error;
  EXPECT_TRUE(content::ReadTextFile(QZ_DATA_SOURCE "/content/inlays.txt", text));
  EXPECT_TRUE(content::ParseInlays(text, "inlays.txt", inlays, error)) << error;
  return inlays;
}

// Takes the bytes as they are, line ends and blanks included. A file that cannot be opened gives
// an empty vector, which the callers' size checks then report.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class InlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    RegisterGameWindowTypes();
    // Must follow RegisterGameWindowTypes: it registers this type name again, so that the screen's
    // script creates the window that records its sounds.
    stack.manager->RegisterWindowType("MCG_InlayPalacegardenWindow", SoundingPG::Create);
    GetUserSettings()->CreateNewUser("Tester");
    progress = CreatePlayerProgress();
    // Without a current stage a screen finds no table and closes at once, so this must be set
    // before a screen is opened.
    progress->SetCurrentStageIndex(kStage);
    gSounds.clear();
  }
  void TearDown() override { stack.Stop(); }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) stack.Frame(kFrameMs, 0xFF000000);
  }
  // Searches the window tree anew on each call, so it gives null once the screen has closed, and a
  // pointer kept from before must no longer be used. A window of that name but another type also
  // gives null.
  C_MCG_InlayLogic* Find() {
    TWindow* window = stack.root->FindChild("mcg_inlay", -1);
    return window ? dynamic_cast<C_MCG_InlayLogic*>(window) : nullptr;
  }
  // Opens the screen as the launcher does and lets it reach play (closing
  // the help the first forge's screen opens).
  C_MCG_InlayLogic* Open(const Screen& screen) {
    // The number is set before the script runs. Tests later read it to tell a quit, which keeps
    // it, from a solved board, which sets it to -1.
    progress->SetScenePuzzleIndex(screen.number);
    const std::string code = std::string("DoModal('") + screen.script + "')";
    EXPECT_TRUE(stack.script->DoLuaString(code.c_str()));
    Frame();
    C_MCG_InlayLogic* inlay = Find();
    if (!inlay) return nullptr;
    if (inlay->GetState() == C_PuzzleFrame::kStateHelp) {
      TWindow* close = stack.root->FindChild("mghelpdialog", -1);
      close = close ? close->FindChild("close", -1) : nullptr;
      EXPECT_NE(close, nullptr);
      // The help is closed by a click on its own button. The two frames after it let the dialog go
      // and play begin, which the check below confirms.
      if (close) stack.ClickAt(Middle(*close));
      Frame(2);
    }
    EXPECT_TRUE(inlay->IsPlaying());
    return inlay;
  }
  static TPoint Middle(const TWindow& window) {
    const TRect r = window.GetScreenRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The pointer point that lays piece i, held at grip, with its top-left at (x, y).
  static TPoint PointFor(const C_MCG_InlayLogic& inlay, int32_t i, const TPoint& grip, int32_t x, int32_t y) {
    // The distance from the piece's corner to the grip is added to the wanted corner. With the
    // piece at (600, 100), the grip at (610, 130) and the target (280, 240), the pointer goes to
    // (290, 270). The piece must still lie where it was when the grip was found.
    const TVec2 at = inlay.GetPieces()[static_cast<size_t>(i)].GetPosition();
    return TPoint(x + grip.x - static_cast<int32_t>(at.x), y + grip.y - static_cast<int32_t>(at.y));
  }
  // A point where piece i shows.
  static TPoint Grip(const C_MCG_InlayLogic& inlay, int32_t i) {
    const C_Entity& piece = inlay.GetPieces()[static_cast<size_t>(i)];
    // Scans row by row from the top-left, so the grip is usually near the top edge and far from
    // the middle. Blank pixels and those covered by another piece are passed over.
    for (int32_t y = 0; y < piece.GetPictureHeight(); ++y)
      for (int32_t x = 0; x < piece.GetPictureWidth(); ++x) {
        const TPoint at(static_cast<int32_t>(piece.GetPosition().x) + x, static_cast<int32_t>(piece.GetPosition().y) + y);
        // A click id is the piece's index plus one. The board is piece 0 and so has id 1.
        if (GetClickId(at) == i + 1) return at;
      }
    ADD_FAILURE() << "piece " << i << " shows nowhere";
    return TPoint();
  }
  // Press on piece i, carry it so that its top-left lands on (x, y), release.
  void Carry(const C_MCG_InlayLogic& inlay, int32_t i, int32_t x, int32_t y) {
    // Both points are worked out before the first event, because the move changes the position
    // that PointFor reads.
    const TPoint from = Grip(inlay, i), to = PointFor(inlay, i, from, x, y);
    stack.Pointer(kEventMouseMove, from);
    stack.Pointer(kEventMouseDown, from);
    stack.Pointer(kEventMouseMove, to);
    stack.Pointer(kEventMouseUp, to);
  }
  // The order is press, move, release, as the bot expects. The callbacks capture the fixture and
  // must not outlive it.
  PuzzlePointer Pointer() {
    return {[this](const TPoint& at) { stack.Pointer(kEventMouseDown, at); },
            [this](const TPoint& at) { stack.Pointer(kEventMouseMove, at); },
            [this](const TPoint& at) { stack.Pointer(kEventMouseUp, at); }};
  }
  // Ticks until the screen is gone; the ticks it took, or -1.
  int TicksUntilClosed(int limit = 400) {
    // The check comes after each frame, so the frame in which the window goes is counted and the
    // result is at least 1. The default limit of 400 lies above the longest close delay, 250.
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (!Find()) return n;
    }
    return -1;
  }
  // A button that does not exist reads as disabled, so a test that relies on a false result should
  // find the button first.
  bool ButtonEnabled(const char* name) {
    TWindow* button = stack.root->FindChild(name, -1);
    return button && button->HasFlags(TWindow::kEnabled);
  }
  // Turns a screen index into a description index. The screen's list starts with the board, the
  // description's pieces do not, so screen piece 1 is pieces[0] and i must be at least 1.
  const content::InlayPiece& HoleOf(const content::InlayBoard& board, int32_t i) {
    return board.pieces[static_cast<size_t>(i - 1)];
  }

  GameStack stack;
  C_PlayerProgress* progress = nullptr;
};

TEST_F(InlayTest, ThePieceIsCentredOnThePointerSnappedToTheGridAndKeptInTheDropArea) {
  C_MCG_InlayLogic* inlay = Open(kPG);
  ASSERT_NE(inlay, nullptr);
  // Piece 6 is 60 x 88.
  ASSERT_EQ(inlay->GetPieces()[6].GetPictureWidth(), 60);
  ASSERT_EQ(inlay->GetPieces()[6].GetPictureHeight(), 88);
  // Not held, a piece is placed by its middle (30, 44 from its corner).
  const struct {
    TPoint pointer;
    float x, y;
  } cases[] = {
      {{300, 300}, 280, 240},  // 270,256 to the nearest grid point
      {{110, 300}, 100, 240},  // left: 80 -> 100, not on the grid
      {{-50, -50}, 100, 120},  // off the screen: left and top
      {{300, 130}, 280, 120},  // top
      {{690, 300}, 640, 240},  // right edge reached exactly
      {{720, 300}, 640, 240},  // right: 680 + 60 > 700
      {{300, 420}, 280, 360},  // 376 -> 360, 448 inside
      {{300, 470}, 280, 362},  // bottom: 440 + 88 > 450
  };
  // Snapping comes first and the limits second, which is why a limited place can be off the grid.
  // For pointer y 470 the corner is at 426, snaps to 440, and as 440 + 88 passes 450 it becomes
  // 362. Limiting first would give 362 and then snap it to 360.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
    const TVec2 at = inlay->SnapPiecePosition(6, c.pointer);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
  // The board (517 x 185) is as wide as it is; a 600-pixel area still holds it.
  EXPECT_EQ(inlay->SnapPiecePosition(0, {790, 590}).x, 700.0f - 517.0f);
  EXPECT_EQ(inlay->SnapPiecePosition(0, {790, 590}).y, 450.0f - 185.0f);
}

TEST_F(InlayTest, APieceIsHeldWhereItWasTakenAndFitsWhereItIsDrawn) {
  const content::Inlays inlays = ReadInlays();
  const content::InlayBoard& board = inlays.boards[1];  // the palace garden's
  C_MCG_InlayLogic* inlay = Open(kPG);
  ASSERT_NE(inlay, nullptr);
  const C_MCGButtonEntity& piece = inlay->GetPieces()[3];
  // Taken near its top-left corner, far from its middle.
  const TPoint grip = Grip(*inlay, 3);
  // A copy, since the piece is a live reference whose position changes with each move. Both the
  // held offset and the drop point below are measured from this start.
  const TVec2 start = piece.GetPosition();
  const TVec2 held(static_cast<float>(grip.x) - start.x, static_cast<float>(grip.y) - start.y);
  stack.Pointer(kEventMouseDown, grip);
  EXPECT_TRUE(piece.IsSelected());
  EXPECT_EQ(piece.GetState(), C_ButtonEntity::kClicked);
  EXPECT_EQ(inlay->GrabOffset(3).x, held.x);
  EXPECT_EQ(inlay->GrabOffset(3).y, held.y);
  // Wherever it is carried, the point taken stays under the pointer to the
  // nearest grid point: never more than half a step away.
  for (const TPoint to : {TPoint(333, 251), TPoint(421, 299), TPoint(290, 377)}) {
    stack.Pointer(kEventMouseMove, to);
    // Half a step is the most that rounding can add. Near the edges of the drop area the limits
    // could push the piece further off, so a new target has to keep it well inside.
    EXPECT_LE(std::abs(piece.GetPosition().x + held.x - static_cast<float>(to.x)), C_MCG_InlayLogic::kGrid / 2) << to.x;
    EXPECT_LE(std::abs(piece.GetPosition().y + held.y - static_cast<float>(to.y)), C_MCG_InlayLogic::kGrid / 2) << to.y;
  }
  // Let go where it is drawn over its recess, it stays there.
  const TPoint hole(HoleOf(board, 3).holeX, HoleOf(board, 3).holeY);
  // PointFor cannot be used here: it reads the current position, and the piece has already been
  // carried away from the place where the grip was found.
  const TPoint drop(hole.x + grip.x - static_cast<int32_t>(start.x), hole.y + grip.y - static_cast<int32_t>(start.y));
  stack.Pointer(kEventMouseMove, drop);
  EXPECT_EQ(piece.GetPosition().x, static_cast<float>(hole.x));
  EXPECT_EQ(piece.GetPosition().y, static_cast<float>(hole.y));
  stack.Pointer(kEventMouseUp, drop);
  EXPECT_FALSE(piece.IsSelected());
  EXPECT_EQ(piece.GetPosition().x, static_cast<float>(hole.x));
  EXPECT_EQ(piece.GetPosition().y, static_cast<float>(hole.y));
  // "050" sounds for a drop that stays and "027" for one sent back. The single entry also shows
  // that the press and the moves make no sound.
  EXPECT_EQ(gSounds, std::vector<std::string>{"050"});
  // The board does not move, and a press on empty space holds nothing.
  stack.Pointer(kEventMouseDown, {760, 20});
  EXPECT_EQ(inlay->SelectedPiece(), -1);
}

TEST_F(InlayTest, OnlyADropWhollyOnUncoveredRecessStays) {
  const content::Inlays inlays = ReadInlays();
  const content::InlayBoard& board = inlays.boards[1];  // the palace garden's
  C_MCG_InlayLogic* inlay = Open(kPG);
  ASSERT_NE(inlay, nullptr);
  // A reference to the screen's own list, so each check below sees the positions as the last carry
  // left them.
  const auto& pieces = inlay->GetPieces();
  // Piece 8 goes into its hole first, so a later drop can overlap it.
  Carry(*inlay, 8, HoleOf(board, 8).holeX, HoleOf(board, 8).holeY);
  ASSERT_EQ(pieces[8].GetPosition().x, static_cast<float>(HoleOf(board, 8).holeX));
  ASSERT_EQ(gSounds, std::vector<std::string>{"050"});
  const struct {
    const char* what;
    int32_t x, y;
  } rejected[] = {
      {"another piece's recess, too small for it", HoleOf(board, 2).holeX, HoleOf(board, 2).holeY},
      {"over a placed piece", HoleOf(board, 8).holeX, HoleOf(board, 8).holeY},
      {"partly on the board's solid part", 280, 360},
      {"empty space", 120, 120},
      {"one grid step off its own recess", HoleOf(board, 1).holeX + 40, HoleOf(board, 1).holeY},
  };
  // A rejected piece returns to its start, so every case begins from the same place and none
  // depends on the one before it.
  for (const auto& c : rejected) {
    SCOPED_TRACE(c.what);
    gSounds.clear();
    Carry(*inlay, 1, c.x, c.y);
    EXPECT_EQ(pieces[1].GetPosition().x, pieces[1].GetStartPosition().x);
    EXPECT_EQ(pieces[1].GetPosition().y, pieces[1].GetStartPosition().y);
    EXPECT_FALSE(pieces[1].IsSelected());
    EXPECT_EQ(gSounds, std::vector<std::string>{"027"});
  }
  gSounds.clear();
  Carry(*inlay, 1, HoleOf(board, 1).holeX, HoleOf(board, 1).holeY);
  EXPECT_EQ(pieces[1].GetPosition().x, static_cast<float>(HoleOf(board, 1).holeX));
  EXPECT_EQ(gSounds, std::vector<std::string>{"050"});
  // Taken up and put down on its own place: that place still counts as its.
  gSounds.clear();
  Carry(*inlay, 1, HoleOf(board, 1).holeX, HoleOf(board, 1).holeY);
  // Piece 1 goes back to its start, not to the hole it was lifted from: a refused drop does not
  // restore the last place.
  EXPECT_EQ(pieces[1].GetPosition().x, pieces[1].GetStartPosition().x);
  EXPECT_EQ(gSounds, std::vector<std::string>{"027"});
}

TEST_F(InlayTest, WonExactlyWhenNoRecessPixelIsLeftThenClosesWithTheNumberCleared) {
  const content::Inlays inlays = ReadInlays();
  const content::InlayBoard& board = inlays.boards[1];
  C_MCG_InlayLogic* inlay = Open(kPG);
  ASSERT_NE(inlay, nullptr);
  for (int32_t i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    // Id 1 is the board's own, painted where recess still shows. It must last until the eighth
    // piece is down.
    EXPECT_TRUE(IsClickIdPainted(1));
    EXPECT_TRUE(inlay->IsPlaying());
    EXPECT_TRUE(ButtonEnabled("mg_helpbutton"));
    Carry(*inlay, i, HoleOf(board, i).holeX, HoleOf(board, i).holeY);
  }
  EXPECT_FALSE(IsClickIdPainted(1));
  EXPECT_TRUE(inlay->IsBoardCovered());
  EXPECT_EQ(inlay->GetState(), C_PuzzleFrame::kStateWon);
  for (const char* name : {"mg_menubutton", "mg_skipbutton", "mg_helpbutton"}) EXPECT_FALSE(ButtonEnabled(name)) << name;
  // The win alone does not clear the number; that happens when the screen closes.
  EXPECT_EQ(progress->GetScenePuzzleIndex(), kPG.number);
  // No frame has run since the winning release, so the whole close delay still lies ahead.
  EXPECT_EQ(inlay->GetTickCount(), 0);
  EXPECT_EQ(TicksUntilClosed(), 250 + 1) << "closed on the 250th tick from the win, gone with the next message pass";
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
}

TEST_F(InlayTest, APieceHeldWhileTheHelpOpensFollowsAndDropsAfterPlayResumes) {
  const content::Inlays inlays = ReadInlays();
  const content::InlayBoard& board = inlays.boards[1];
  C_MCG_InlayLogic* inlay = Open(kPG);
  ASSERT_NE(inlay, nullptr);
  const C_MCGButtonEntity& piece = inlay->GetPieces()[5];
  // Both points are fixed before the press, while piece 5 is still at its start.
  const TPoint grip = Grip(*inlay, 5), target = PointFor(*inlay, 5, grip, HoleOf(board, 5).holeX, HoleOf(board, 5).holeY);
  stack.Pointer(kEventMouseDown, grip);
  inlay->SendGameMessage("startofhelp");
  stack.Pointer(kEventMouseMove, target);
  EXPECT_EQ(piece.GetPosition().x, static_cast<float>(HoleOf(board, 5).holeX)) << "it follows while the help shows";
  // This release is ignored, so the piece stays held with the button up. It takes a second
  // release, once play has resumed, to drop it.
  stack.Pointer(kEventMouseUp, target);
  EXPECT_TRUE(piece.IsSelected()) << "no drop outside play";
  stack.Pointer(kEventMouseDown, Grip(*inlay, 2));
  EXPECT_FALSE(inlay->GetPieces()[2].IsSelected());
  inlay->SendGameMessage("endofhelp");
  Frame();
  ASSERT_TRUE(inlay->IsPlaying());
  stack.Pointer(kEventMouseDown, Grip(*inlay, 2));
  EXPECT_FALSE(inlay->GetPieces()[2].IsSelected()) << "one piece held at a time";
  stack.Pointer(kEventMouseUp, target);
  EXPECT_FALSE(piece.IsSelected());
  EXPECT_EQ(piece.GetPosition().x, static_cast<float>(HoleOf(board, 5).holeX));
  // One sound in all: the release during the help was silent, and so was the press on piece 2.
  EXPECT_EQ(gSounds, std::vector<std::string>{"050"});
}

// A skip through the frame's button, free once its cover has gone, and its
// "Skipped" message: the board goes as the OK is clicked, counted as solved,
// and the visit plays on.
TEST_F(InlayTest, AQuitKeepsTheNumberAndASkippedBoardClosesAsItsOkIsClicked) {
  C_MCG_InlayLogic* inlay = Open(kPH);
  ASSERT_NE(inlay, nullptr);
  inlay->SendGameMessage("quit");
  // A limit of 5 ticks shows that a quit closes without the delay that follows a win.
  EXPECT_GT(TicksUntilClosed(5), 0);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), kPH.number);

  for (const Screen* screen : {&kHA, &kPG, &kPH}) {
    SCOPED_TRACE(screen->script);
    inlay = Open(*screen);
    ASSERT_NE(inlay, nullptr);
    const int32_t outcome = progress->GetOutcome();
    TWindow* skip = stack.root->FindChild("mg_skipbutton", -1);
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(ButtonEnabled("mg_skipbutton"));
    // Steps the cover directly instead of waiting for it to run off. That makes one call more than
    // its full width, and as no frame runs meanwhile, the tick count passed in stays the same.
    for (int pixel = 0; pixel <= static_cast<int>(C_SkipCover::kFullWidth); ++pixel)
      inlay->SkipCover().Update(inlay->GetTickCount(), inlay->GetParent(), true);
    ASSERT_TRUE(ButtonEnabled("mg_skipbutton")) << "free once its cover has gone";
    stack.ClickAt(Middle(*skip));
    Frame();
    // The button is looked up inside the dialog, so that no other window's "ok" is clicked.
    TWindow* ok = stack.root->FindChild("okdialog", -1);
    ok = ok ? ok->FindChild("ok", -1) : nullptr;
    ASSERT_NE(ok, nullptr) << "the skip's message shows";
    // The board stays open beneath the message until its OK is clicked.
    ASSERT_EQ(Find(), inlay);
    stack.ClickAt(Middle(*ok));
    EXPECT_GT(TicksUntilClosed(3), 0) << "closed with the OK, not after a wait";
    EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
    EXPECT_EQ(progress->GetOutcome(), outcome) << "the stage is not finished";
    EXPECT_EQ(progress->GetCurrentStageIndex(), kStage);
  }
}

TEST_F(InlayTest, WithoutATableTheScreenClosesAtOnceAsSolved) {
  // Starts before the script runs, so that the line written while the screen opens is caught.
  LogCapture log;
  progress->SetCurrentStageIndex(-1);  // no current stage: no table
  progress->SetScenePuzzleIndex(kPH.number);
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/mcg_inlay_palacehall.lua')"));
  Frame(2);
  EXPECT_EQ(Find(), nullptr);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  EXPECT_NE(log.Text().find("MCG_InlayPalacehallWindow has no table to play"), std::string::npos) << log.Text();
}

TEST_F(InlayTest, ReopeningTheScreenReusesItsMasksAndTheBoardStaysClickable) {
  C_MCG_InlayLogic* inlay = Open(kPG);
  ASSERT_NE(inlay, nullptr);
  // The fill after the first opening is the baseline. If each visit loaded its masks again, thirty
  // rounds would raise it.
  const int32_t fill = GetMaskArena().GetFill();
  for (int round = 0; round < 30; ++round) {
    inlay->SendGameMessage("quit");
    ASSERT_GT(TicksUntilClosed(5), 0);
    inlay = Open(kPG);
    ASSERT_NE(inlay, nullptr);
  }
  EXPECT_EQ(GetMaskArena().GetFill(), fill);
  for (size_t i = 0; i < inlay->GetPieces().size(); ++i) EXPECT_TRUE(IsClickIdPainted(static_cast<int32_t>(i + 1))) << i;
  // An unchanged fill does not prove the reused masks still work, so a press has to find a piece
  // through them.
  stack.Pointer(kEventMouseDown, Grip(*inlay, 4));
  EXPECT_TRUE(inlay->GetPieces()[4].IsSelected());
}

// Every board can be filled: each piece's mask at its hole lies on recess,
// the holes make up the board's mask exactly, the snap reaches every hole,
// and no piece fits any other place of the board.
TEST_F(InlayTest, EveryBoardIsTheUnionOfItsPiecesAtTheirHolesAndEachPieceFitsOnlyItsOwn) {
  const content::Inlays inlays = ReadInlays();
  ASSERT_EQ(inlays.boards.size(), 3u);
  const Screen* screens[] = {&kHA, &kPG, &kPH};
  for (size_t b = 0; b < 3; ++b) {
    const content::InlayBoard& board = inlays.boards[b];
    SCOPED_TRACE(board.picture);
    int32_t count = 0;
    const SceneElement* rows = progress->GetScenePuzzleElements(count, screens[b]->table);
    ASSERT_NE(rows, nullptr);
    // Row 0 is the board itself; the pieces follow from row 1 in the description's order.
    ASSERT_EQ(static_cast<size_t>(count), board.pieces.size() + 1);
    EXPECT_EQ("graphics/" + std::string(rows[0].picture), board.picture);
    EXPECT_EQ(rows[0].pos.x, board.x);
    EXPECT_EQ(rows[0].pos.y, board.y);

    const std::string data = QZ_BUILD_DATA "/";
    const std::vector<uint8_t> boardMask = ReadBytes(data + board.picture + "_mask.raw");
    ASSERT_EQ(boardMask.size(), static_cast<size_t>(board.width * board.height));
    // Both hold one byte per pixel of the click plane. The first has 1 where the board shows
    // recess, the second counts how many pieces lie on each pixel.
    std::vector<uint8_t> plane(kPlaneBytes, 0), covered(kPlaneBytes, 0);
    for (int y = 0; y < board.height; ++y)
      for (int x = 0; x < board.width; ++x)
        if (boardMask[static_cast<size_t>(y * board.width + x)]) plane[(board.y + y) * kPlaneWidth + board.x + x] = 1;

    for (size_t p = 0; p < board.pieces.size(); ++p) {
      const content::InlayPiece& piece = board.pieces[p];
      SCOPED_TRACE(piece.picture);
      EXPECT_EQ("graphics/" + std::string(rows[p + 1].picture), piece.picture);
      EXPECT_NE(rows[p + 1].interactive, 0);
      const std::vector<uint8_t> mask = ReadBytes(data + piece.picture + "_mask.raw");
      ASSERT_EQ(mask.size(), static_cast<size_t>(piece.width * piece.height));
      // The snap reaches the hole: on the grid, inside the drop area.
      EXPECT_EQ(piece.holeX % 40, 0);
      EXPECT_EQ(piece.holeY % 40, 0);
      EXPECT_GE(piece.holeX, C_MCG_InlayLogic::kDropLeft);
      EXPECT_GE(piece.holeY, C_MCG_InlayLogic::kDropTop);
      EXPECT_LE(piece.holeX + piece.width, C_MCG_InlayLogic::kDropRight);
      EXPECT_LE(piece.holeY + piece.height, C_MCG_InlayLogic::kDropBottom);
      // Where the shape fits the bare board: its own hole and nowhere else.
      std::vector<TPoint> fits;
      // The limits come first, as they may be off the grid: for a piece 60 wide these are 100 and
      // 640. The loops below add the grid places from 120, the first multiple of 40 inside the
      // area.
      std::vector<int32_t> xs{C_MCG_InlayLogic::kDropLeft, C_MCG_InlayLogic::kDropRight - piece.width};
      std::vector<int32_t> ys{C_MCG_InlayLogic::kDropTop, C_MCG_InlayLogic::kDropBottom - piece.height};
      for (int32_t x = 120; x + piece.width <= C_MCG_InlayLogic::kDropRight; x += 40) xs.push_back(x);
      for (int32_t y = 120; y + piece.height <= C_MCG_InlayLogic::kDropBottom; y += 40) ys.push_back(y);
      // Tries each place the snap can give. A blank mask pixel fits anywhere, a solid one needs
      // recess beneath it, and the first miss ends the search at that place.
      for (int32_t top : ys)
        for (int32_t left : xs) {
          bool fit = true;
          for (int y = 0; y < piece.height && fit; ++y)
            for (int x = 0; x < piece.width && fit; ++x)
              fit = !mask[static_cast<size_t>(y * piece.width + x)] || plane[(top + y) * kPlaneWidth + left + x] == 1;
          // A limit can also be a grid place, such as 120 at the top, so the same point may be
          // tried twice and must be counted once.
          if (fit && std::find(fits.begin(), fits.end(), TPoint(left, top)) == fits.end()) fits.emplace_back(left, top);
        }
      // Has to be an ASSERT, since the next line reads the first entry.
      ASSERT_EQ(fits.size(), 1u);
      EXPECT_EQ(fits[0], TPoint(piece.holeX, piece.holeY));
      for (int y = 0; y < piece.height; ++y)
        for (int x = 0; x < piece.width; ++x)
          if (mask[static_cast<size_t>(y * piece.width + x)]) ++covered[(piece.holeY + y) * kPlaneWidth + piece.holeX + x];
    }
    // The holes neither overlap nor leave recess uncovered.
    size_t wrong = 0;
    // One comparison finds every kind of error: an overlap gives 2 against 1, a gap 0 against 1,
    // and a piece outside the recess 1 against 0.
    for (int i = 0; i < kPlaneBytes; ++i) wrong += covered[i] != plane[i];
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(InlayTest, TheBotFillsEachBoardThroughPointerEvents) {
  for (const Screen* screen : {&kHA, &kPG, &kPH}) {
    SCOPED_TRACE(screen->script);
    C_MCG_InlayLogic* inlay = Open(*screen);
    ASSERT_NE(inlay, nullptr);
    int carries = 0;
    // The bot's step returns false once the board is won, as the screen is then out of play. The
    // bound of 40 ends the loop should the bot keep carrying without filling the board.
    while (InlayBotStep(*inlay, Pointer()) && carries < 40) {
      ++carries;
      // A frame follows the winning carry too, so part of the close delay has already run when the
      // loop ends. That is why the tick count is added to the remaining ticks below: for the
      // palace garden, 1 + 250 makes 251.
      Frame();
    }
    // The list includes the board, hence the minus one. Each piece takes exactly one carry, so no
    // drop was sent back and tried again.
    EXPECT_EQ(carries, static_cast<int>(inlay->GetPieces().size()) - 1);
    EXPECT_EQ(inlay->GetState(), C_PuzzleFrame::kStateWon);
    EXPECT_EQ(inlay->GetTickCount() + TicksUntilClosed(), screen->closeDelay + 1);
    EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  }
}

}  // namespace
