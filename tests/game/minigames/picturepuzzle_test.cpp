// The picture-puzzle screen on its four boards: the pieces it builds, the
// mirrorings, drags and drops against the snap point, the right button's
// turn, pieces past the screen edge, the bot's walk to each board's text and
// a board's picture.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "core/script/script.h"
#include "core/sprites/sprite.h"
#include "game/content/tables.h"
#include "game/minigames/picturepuzzlelogic.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/fxsprite.h"
#include "minigametesting.h"
#include "picturepuzzlebot.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

using Game = C_MG_PicturePuzzleLogic;

// One row per board: its index in gStageTable, the number of pieces it must build and the text id
// shown on success.
constexpr struct {
  int32_t stage;
  int32_t pieces;
  const char* label;
} kBoards[] = {{37, 14, "mg_succes_jigsaw1"},
               {49, 14, "mg_succes_jigsaw2"},
               {74, 17, "mg_succes_jigsaw3"},
               {89, 16, "mg_succes_jigsaw4"}};
constexpr int32_t kFirstBoard = 37;

// The end position is the middle of the piece in its place, in whole pixels; its top left corner
// there is the extra point.
TPoint Snap(const C_Entity& piece) {
  return TPoint(static_cast<int32_t>(piece.GetEndPosition().x), static_cast<int32_t>(piece.GetEndPosition().y));
}

TPoint Offset(TPoint p, int32_t dx, int32_t dy) { return TPoint(p.x + dx, p.y + dy); }

// The game with the sounds it plays written down.
class C_SoundProbe : public Game {
 public:
  static TWindow* Create() { return new C_SoundProbe; }
  void PlaySound(const TString& name, bool loop) override {
    // Noted before the call goes on to the game, which then plays it as usual.
    sounds.push_back(name.CStr());
    Game::PlaySound(name, loop);
  }
  std::vector<std::string> sounds;
};

// Drives the real window by pointer events. Open or OpenInPlay must come first, since the other
// helpers read the game pointer it sets.
class PicturePuzzleTest : public MiniGameTest {
 protected:
  Game* Open(int32_t stage) {
    OpenStage(stage, "scripts/mg_picturepuzzle.lua");
    stack.DrainLoader();
    game = FindGame<Game>("mg_picturepuzzlewindow");
    return game;
  }
  Game* OpenInPlay(int32_t stage) {
    // Null for either failure, a window that was not found or a game that never reached play, so
    // tests need only one check.
    if (!Open(stage) || !ReachPlay(*game)) return nullptr;
    return game;
  }
  PuzzlePointer Pointer() {
    // The callbacks hold this, so the pointer may be used only while the test object lives.
    return {[this](const TPoint& at) { stack.Pointer(kEventMouseDown, at); },
            [this](const TPoint& at) { stack.Pointer(kEventMouseMove, at); },
            [this](const TPoint& at) { stack.Pointer(kEventMouseUp, at); }};
  }
  // The right button's release (code 0).
  void RightClick(const TPoint& at) {
    // The move comes first so that the cursor is already over the piece when the button event
    // arrives.
    stack.Pointer(kEventMouseMove, at);
    stack.Pointer(kEventMouseButton, at);
  }
  // A point where the click plane names the piece.
  std::optional<TPoint> Grip(int32_t index) const {
    // Scans row by row from the top left and takes the first pixel that answers with index + 1.
    // Transparent or covered parts of the rectangle do not match, and a piece hidden altogether
    // yields nothing.
    const C_ButtonEntity& piece = game->GetPiece(index);
    const TRect r = piece.GetRect();
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (GetClickId(TPoint(x, y)) == index + 1) return TPoint(x, y);
    return std::nullopt;
  }
  // Takes the piece and moves the pointer to the point, without letting go.
  void Take(int32_t index, const TPoint& to) {
    const std::optional<TPoint> grip = Grip(index);
    // A failed assertion leaves only Take, not the test that called it; DragTo would still send
    // its release.
    ASSERT_TRUE(grip) << "piece " << index << " is in the click plane";
    stack.Pointer(kEventMouseMove, *grip);
    stack.Pointer(kEventMouseDown, *grip);
    stack.Pointer(kEventMouseMove, to);
  }
  void DragTo(int32_t index, const TPoint& to) {
    Take(index, to);
    stack.Pointer(kEventMouseUp, to);
  }
  // The newest effect sprite's file and where it plays.
  std::string NewestEffect(TVec2* at = nullptr) const {
    // New effects are added at the end of the list, so the last child is the newest. An empty
    // list, or a last child that is not an effect, gives an empty name and leaves the position
    // untouched.
    const TSprite::ChildList& children = game->GetEffectRoot()->GetChildren();
    if (children.IsEmpty()) return "";
    const auto effect = std::dynamic_pointer_cast<TFxSprite>(children.RBegin()->Get());
    if (!effect) return "";
    if (at) *at = TVec2(effect->GetDrawParams().transform(2, 0), effect->GetDrawParams().transform(2, 1));
    return effect->GetEffectFile().CStr();
  }

  Game* game = nullptr;
};

// Only the value modulo 1000 counts, cut into four bands of 250 that give modes 3, 1, 2 and 0 in
// turn: 1250 leaves 250 and so mode 1. The right button simply steps 0, 1, 2, 3 and round again.
TEST(PicturePuzzleRules, StartMirroringsByTheRandomNumberAndTheRightButtonsCycle) {
  const struct {
    uint32_t value;
    int32_t mode;
  } cases[] = {{0, 3},   {249, 3}, {250, 1},  {499, 1},  {500, 2},       {749, 2},
               {750, 0}, {999, 0}, {1000, 3}, {1250, 1}, {4294967295u, 1}};  // 2^32 - 1: 295 modulo 1000
  for (const auto& c : cases) EXPECT_EQ(Game::FlipModeFromRandom(c.value), c.mode) << c.value;
  EXPECT_EQ(Game::NextFlipMode(0), 1);
  EXPECT_EQ(Game::NextFlipMode(1), 2);
  EXPECT_EQ(Game::NextFlipMode(2), 3);
  EXPECT_EQ(Game::NextFlipMode(3), 0);
  // Thirty pixels is not near; anything closer is.
  EXPECT_FALSE(Game::IsNearTarget(TVec2(100, 100), TPoint(130, 100)));
  // Offset 18, 24 is 324 + 576 = 900, a distance of exactly 30, so the limit is measured along a
  // straight line and is itself excluded.
  EXPECT_FALSE(Game::IsNearTarget(TVec2(100, 100), TPoint(118, 124)));
  EXPECT_TRUE(Game::IsNearTarget(TVec2(100, 100), TPoint(129, 100)));
  // The piece's half pixel counts: from 100.5 to 130 is 29.5, which is near, while from 100 it
  // would be 30.
  EXPECT_TRUE(Game::IsNearTarget(TVec2(100.5f, 100), TPoint(130, 100)));
}

// Compares each piece with its table row on all four boards, then presses on one before play has
// begun.
TEST_F(PicturePuzzleTest, EachBoardBuildsItsPiecesFromItsRowsAndTakesNoInputBeforePlay) {
  for (const auto& board : kBoards) {
    SCOPED_TRACE(board.stage);
    // Clears away the screen of the round before, so that Open finds the new board's window by the
    // same name.
    stack.CloseScreens();
    ASSERT_NE(Open(board.stage), nullptr) << stack.ReadLog();
    ASSERT_EQ(game->GetPieceCount(), board.pieces);
    const SceneElement* rows = gStageTable[board.stage].elements;
    int32_t mirrored = 0;
    for (int32_t i = 0; i < board.pieces; ++i) {
      const C_ButtonEntity& piece = game->GetPiece(i);
      const SceneElement& row = rows[i];
      EXPECT_EQ(piece.GetPosition(), TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y)));
      EXPECT_EQ(Snap(piece), TPoint(row.endPos.x, row.endPos.y));
      EXPECT_EQ(piece.GetExtraPoint(), TPoint(row.speed.x, row.speed.y));
      // The snap point is the middle of the piece in its place.
      EXPECT_EQ(piece.GetPictureWidth(), 2 * (row.endPos.x - row.speed.x)) << i;
      EXPECT_EQ(piece.GetPictureHeight(), 2 * (row.endPos.y - row.speed.y)) << i;
      EXPECT_NE(piece.GetOverPicture(), piece.GetPicture());
      EXPECT_FALSE(piece.IsDisabled());
      EXPECT_GE(piece.GetFlipMode(), 0);
      EXPECT_LE(piece.GetFlipMode(), 3);
      // Adds one for each piece whose mode is not 0; the starting modes are random, so only their
      // range and that some piece is mirrored are checked.
      mirrored += piece.GetFlipMode() != 0;
    }
    EXPECT_GT(mirrored, 0);
    // During the fade-in and the help, a press takes nothing.
    const std::optional<TPoint> grip = Grip(board.pieces - 1);
    // Without a grip the click below would have no target and the check that nothing is taken
    // would prove nothing.
    ASSERT_TRUE(grip);
    stack.ClickAt(*grip);
    EXPECT_EQ(game->GetHeldPiece(), -1);
    EXPECT_EQ(game->GetPiece(board.pieces - 1).GetPosition(),
              TVec2(static_cast<float>(rows[board.pieces - 1].pos.x), static_cast<float>(rows[board.pieces - 1].pos.y)));
  }
}

// No piece lies over the frame buttons, at the start of play on every board
// nor after pieces have been dragged as far towards them as they go, and the
// menu and help buttons open their dialogs.
TEST_F(PicturePuzzleTest, NoPieceCoversTheFrameButtonsWhichOpenTheirDialogs) {
  const char* const buttons[] = {"mg_menubutton", "mg_helpbutton", "mg_skipbutton"};
  // True as soon as any pixel of the rectangle belongs to a piece in the click plane, where 0
  // means none.
  const auto covered = [this](const TRect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (GetClickId(TPoint(x, y)) != 0) return true;
    return false;
  };
  for (const auto& board : kBoards) {
    SCOPED_TRACE(board.stage);
    stack.CloseScreens();
    ASSERT_NE(OpenInPlay(board.stage), nullptr);
    // Round 0 checks the buttons and then drags pieces towards them; round 1 repeats the checks
    // and leaves before dragging again.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "at the start" : "after drags towards the buttons");
      for (const char* name : buttons) {
        TWindow* button = Find(name);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(covered(button->GetScreenRect())) << name;
      }
      ASSERT_TRUE(ClickWindow("mg_helpbutton"));
      ASSERT_NE(Find("mghelpdialog"), nullptr) << "the help opens";
      ASSERT_TRUE(ClickWindow("close"));
      // Play does not have to be back at once after the help closes, so a few frames are allowed.
      ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 5));
      ASSERT_TRUE(ClickWindow("mg_menubutton"));
      ASSERT_NE(Find("pausedialog"), nullptr) << "the pause opens";
      ASSERT_TRUE(ClickWindow("resume"));
      ASSERT_EQ(Find("pausedialog"), nullptr);
      ASSERT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
      if (round == 1) break;
      // Let go just beside each button, on the side facing the board.
      int32_t piece = 0;
      // Pieces 0, 1 and 2 go to one button each. A button in the lower half of the screen gets its
      // piece 2 pixels above its top edge, one in the upper half 2 pixels below its bottom edge.
      for (const char* name : buttons) {
        const TRect r = Find(name)->GetScreenRect();
        const bool low = r.top > kPlaneHeight / 2;
        DragTo(piece++, TPoint((r.left + r.right) / 2, low ? r.top - 2 : r.bottom + 2));
        ASSERT_EQ(game->GetHeldPiece(), -1);
      }
    }
  }
}

// Position alone does not place a piece; it must also be in mode 0. All three mirrored modes are
// dropped exactly on the snap point.
TEST_F(PicturePuzzleTest, AMirroredPieceLetGoOnItsPlaceStaysLooseWhereItWasDropped) {
  ASSERT_NE(OpenInPlay(kFirstBoard), nullptr);
  const C_ButtonEntity& piece = game->GetPiece(0);
  for (int32_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    // Sets the mode directly, as the starting one is random. The piece stays loose after each
    // round, so the next can grip it where it lies.
    game->SetPieceFlipMode(0, mode);
    Take(0, Snap(piece));
    EXPECT_EQ(game->GetHeldPiece(), 0);
    // The faces mean the reverse of those on the pearl-making screen: here clicked is the ordinary
    // held face, and over says that letting go would place the piece.
    EXPECT_EQ(piece.GetState(), C_ButtonEntity::kClicked) << "no over picture: letting go would not place it";
    stack.Pointer(kEventMouseUp, Snap(piece));
    EXPECT_FALSE(piece.IsDisabled());
    EXPECT_FALSE(piece.IsSelected());
    EXPECT_EQ(piece.GetState(), C_ButtonEntity::kNormal);
    // Not pulled onto its place but left centred under the pointer, which here comes to the same
    // spot; only the disabled flag and the click plane tell the two apart.
    EXPECT_EQ(piece.GetPosition(), piece.GetEndPosition() - piece.GetHalfSize());
    EXPECT_EQ(piece.GetFlipMode(), mode);
    EXPECT_EQ(GetClickId(Snap(piece)), 1) << "still in the click plane";
  }
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
}

// Same rule as for the pearl-making parts: one piece in hand at a time, even when its release was
// lost to a dialog.
TEST_F(PicturePuzzleTest, APieceStillHeldAfterTheHelpIsDroppedByTheNextReleaseAndNoSecondIsTaken) {
  ASSERT_NE(OpenInPlay(kFirstBoard), nullptr);
  Take(0, TPoint(300, 300));
  ASSERT_EQ(game->GetHeldPiece(), 0);
  // The help opens over the board and takes the release.
  game->SendGameMessage("startofhelp");
  // The open help keeps this from the board, so piece 0 remains held through the change of state.
  stack.Pointer(kEventMouseUp, TPoint(300, 300));
  game->SendGameMessage("endofhelp");
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 3));
  ASSERT_EQ(game->GetHeldPiece(), 0);
  Take(1, TPoint(420, 320));
  EXPECT_FALSE(game->GetPiece(1).IsSelected()) << "a second piece is not taken";
  EXPECT_EQ(game->GetHeldPiece(), 0);
  // Any release of the button ends the hold, although the press before it was aimed at piece 1.
  stack.Pointer(kEventMouseUp, TPoint(420, 320));
  EXPECT_EQ(game->GetHeldPiece(), -1) << "nothing follows the pointer with no button down";
  EXPECT_FALSE(game->GetPiece(0).IsSelected());
}

// Uses one piece twice, first let go at exactly 30 pixels and left loose, then at 29 and placed.
TEST_F(PicturePuzzleTest, TheOverPictureShowsExactlyWhereLettingGoPlacesThePiece) {
  ASSERT_NE(OpenInPlay(kFirstBoard), nullptr);
  const C_ButtonEntity& piece = game->GetPiece(0);
  // Only an unmirrored piece can show the over face, so the random mode is cleared first.
  game->SetPieceFlipMode(0, 0);
  const TPoint snap = Snap(piece);
  Take(0, Offset(snap, 29, 0));
  EXPECT_EQ(piece.GetState(), C_ButtonEntity::kOver);
  stack.Pointer(kEventMouseMove, Offset(snap, 18, 24));  // 30 pixels away
  EXPECT_EQ(piece.GetState(), C_ButtonEntity::kClicked);
  stack.Pointer(kEventMouseUp, Offset(snap, 18, 24));
  EXPECT_FALSE(piece.IsDisabled());
  // A loose piece rests centred where the pointer let go, with no pull towards the place.
  EXPECT_EQ(piece.GetPosition(), TVec2(snap.x + 18.f, snap.y + 24.f) - piece.GetHalfSize());

  Take(0, Offset(snap, 0, -29));
  EXPECT_EQ(piece.GetState(), C_ButtonEntity::kOver);
  stack.Pointer(kEventMouseUp, Offset(snap, 0, -29));
  EXPECT_TRUE(piece.IsDisabled());
  // A placed piece keeps the clicked face, where a loose one goes back to normal.
  EXPECT_EQ(piece.GetState(), C_ButtonEntity::kClicked);
  // The extra point is the top left corner of the piece at rest, so it is compared with the
  // position without taking off half the size.
  const TPoint rest = piece.GetExtraPoint();
  EXPECT_EQ(piece.GetPosition(), TVec2(static_cast<float>(rest.x), static_cast<float>(rest.y)));
  TVec2 at;
  EXPECT_EQ(NewestEffect(&at), kPicturePuzzlePlacedEffect);
  // The effect plays at the middle of the piece after it has snapped, not at the pointer 29 pixels
  // higher.
  EXPECT_EQ(at, piece.GetPosition() + piece.GetHalfSize());
  // Placed: out of the click plane, deaf to presses and hovers; play goes on.
  EXPECT_EQ(GetClickId(snap), 0);
  stack.ClickAt(snap);
  EXPECT_EQ(game->GetHeldPiece(), -1);
  EXPECT_FALSE(game->AllPiecesPlaced());
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
}

// A turn also moves the piece under the cursor and then applies the same placing rule as a drop.
TEST_F(PicturePuzzleTest, TheRightButtonTurnsAPieceUnderTheCursorAndPlacesItWhenItComesUnmirroredNearItsPlace) {
  ASSERT_NE(OpenInPlay(kFirstBoard), nullptr);
  // Four turns away from the place bring the first mirroring back, the piece
  // following the cursor each time.
  const C_ButtonEntity& far = game->GetPiece(1);
  // Random at the start, so the checks below count from whatever it was.
  const int32_t first = far.GetFlipMode();
  TPoint at(150, 150);
  for (int turn = 1; turn <= 4; ++turn) {
    // Looked up anew for each turn, because the last one changed both the mask and the position.
    std::optional<TPoint> grip = Grip(1);
    ASSERT_TRUE(grip);
    at = *grip;
    RightClick(at);
    // From mode 3 the first turn gives (3 + 1) % 4 = 0. Whichever turn reaches 0, the piece stays
    // loose because it is far from its place.
    EXPECT_EQ(far.GetFlipMode(), (first + turn) % 4) << turn;
    EXPECT_EQ(far.GetPosition(), game->GetFollowPosition(far, at));
    EXPECT_FALSE(far.IsDisabled());
    // Id 2 is piece 1. The plane must be repainted on each turn, or the point would answer by the
    // old shape.
    EXPECT_EQ(GetClickId(at), 2) << "the mask follows the mirroring";
  }
  EXPECT_EQ(far.GetFlipMode(), first);

  // A mirrored piece laid on its place, turned until it is plain: placed on
  // the turn that makes it so, not before.
  const C_ButtonEntity& piece = game->GetPiece(0);
  game->SetPieceFlipMode(0, 1);
  const TPoint snap = Snap(piece);
  // Lies exactly on its place but in mode 1, so three turns are needed: to 2, to 3 and to 0.
  DragTo(0, snap);
  ASSERT_FALSE(piece.IsDisabled());
  for (int32_t next : {2, 3}) {
    RightClick(snap);
    EXPECT_EQ(piece.GetFlipMode(), next);
    EXPECT_FALSE(piece.IsDisabled());
  }
  // The piece follows the cursor before it is judged: 5 pixels across and 5 up is about 7 from the
  // snap point, well under 30, so this turn places it.
  RightClick(Offset(snap, 5, -5));
  EXPECT_EQ(piece.GetFlipMode(), 0);
  EXPECT_TRUE(piece.IsDisabled());
  EXPECT_EQ(piece.GetPosition(), TVec2(static_cast<float>(piece.GetExtraPoint().x),
                                       static_cast<float>(piece.GetExtraPoint().y)));
  // A placed piece no longer turns.
  RightClick(snap);
  EXPECT_EQ(piece.GetFlipMode(), 0);
}

// Needs the game's own sound calls in order, so the screen is built from a window type that
// records them.
TEST_F(PicturePuzzleTest, ATurnThatPlacesAPiecePlaysThePlacingSoundBeforeTheTurnsOwn) {
  stack.manager->RegisterWindowType("MG_PicturepuzzleProbeWindow", C_SoundProbe::Create);
  // Set before the script builds the window, since the board is chosen by the current stage.
  progress->SetCurrentStageIndex(kFirstBoard);
  // Builds the mini-game screen by hand with the recording window in it, in place of the stage's
  // own script that OpenStage would run.
  ASSERT_TRUE(stack.script->DoLuaString(
      "dofile('scripts/mgscreen.lua') MiniGameScreen('mg_picturepuzzle', {}, "
      "MG_PicturepuzzleProbeWindow{ name = 'probe', x = 0, y = 0, w = 800, h = 600 })"));
  Frame();
  auto* probe = FindGame<C_SoundProbe>("probe");
  ASSERT_NE(probe, nullptr);
  // The fixture's helpers work through this pointer, and Open, which normally sets it, was not
  // used here.
  game = probe;
  ASSERT_TRUE(ReachPlay(*game));
  // Mode 3 is one turn short of plain, so the drop leaves the piece loose and the single right
  // click after it places it.
  game->SetPieceFlipMode(0, 3);
  const TPoint snap = Snap(game->GetPiece(0));
  probe->sounds.clear();
  DragTo(0, snap);
  // The grab sound comes with the press. A drop that places nothing adds no sound of its own.
  EXPECT_EQ(probe->sounds, (std::vector<std::string>{kPicturePuzzleGrabSound}));
  probe->sounds.clear();
  RightClick(snap);
  ASSERT_TRUE(game->GetPiece(0).IsDisabled());
  EXPECT_EQ(probe->sounds, (std::vector<std::string>{kPicturePuzzlePlacedSound, kPicturePuzzleGrabSound}));
}

// The corner of the piece is what the drag area limits, so a large part of it may hang off the
// screen, and its mask must be cut there rather than written past the plane's edge.
TEST_F(PicturePuzzleTest, APieceDraggedPastTheEdgesKeepsItsCornerInTheDragAreaAndItsMaskIsClippedToTheScreen) {
  ASSERT_NE(OpenInPlay(kFirstBoard), nullptr);
  // Mirrored up and down, and across: the mask's columns run either way.
  const struct {
    int32_t index, mode;
  } cases[] = {{0, 1}, {1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const C_ButtonEntity& piece = game->GetPiece(c.index);
    const int32_t w = piece.GetPictureWidth(), h = piece.GetPictureHeight();
    game->SetPieceFlipMode(c.index, c.mode);
    Take(c.index, TPoint(799, 599));
    // The pointer is at the last pixel of the screen and the piece is centred on it, so about a
    // quarter of it remains visible. The halves are whole numbers, rounded down.
    EXPECT_EQ(piece.GetPosition(), TVec2(799.f - w / 2, 599.f - h / 2));
    // The window hears a pointer far off the screen while the piece is held.
    game->OnMouseMove(TPoint(5000, 4000));
    EXPECT_EQ(piece.GetPosition(), TVec2(Game::kDragRight, Game::kDragBottom));
    game->OnMouseMove(TPoint(-300, -200));
    EXPECT_EQ(piece.GetPosition(), TVec2(Game::kDragLeft, Game::kDragTop));
    // Brings the piece back from the clamped corner to the screen's edge before it is let go
    // there.
    stack.Pointer(kEventMouseMove, TPoint(799, 599));
    stack.Pointer(kEventMouseUp, TPoint(799, 599));
    ASSERT_FALSE(piece.IsDisabled());
    // Painted where it lies on the screen (out to the screen's corners), and
    // nowhere else: no row of it runs on into the next.
    const int32_t left = 799 - w / 2, top = 599 - h / 2;
    // The outermost visible points: the screen's last pixel, the piece's left edge and its top
    // edge. The piece's own top left corner is not asked for.
    for (const TPoint& corner : {TPoint(799, 599), TPoint(left, 599), TPoint(799, top)})
      EXPECT_EQ(GetClickId(corner), c.index + 1) << corner.x << ", " << corner.y;
    // Goes through the whole plane: a row that ran past the right edge would show up as this id at
    // the left of the next one.
    for (int32_t y = 0; y < kPlaneHeight; ++y)
      for (int32_t x = 0; x < kPlaneWidth; ++x)
        if (GetClickId(TPoint(x, y)) == c.index + 1 && (x < left || y < top)) FAIL() << "at " << x << ", " << y;
  }
}

// Plays all four boards from start to outcome and checks that each sets its own success text.
TEST_F(PicturePuzzleTest, TheBotPutsEveryPictureTogetherAndEachBoardHasItsOwnText) {
  for (const auto& board : kBoards) {
    SCOPED_TRACE(board.stage);
    stack.CloseScreens();
    // Clears the outcome left by the board before, which would otherwise satisfy the last check
    // without this board having ended.
    progress->FinishStage(kOutcomeNone);
    ASSERT_NE(OpenInPlay(board.stage), nullptr);
    const PuzzlePointer pointer = Pointer();
    // Sends the button event alone, without the move that RightClick adds.
    const auto right = [this](const TPoint& at) { stack.Pointer(kEventMouseButton, at); };
    int steps = 0;
    while (PicturePuzzleBotStep(*game, pointer, right)) {
      Frame();
      // Mode 1 is the furthest from plain, three turns away, and then comes one drag: four steps a
      // piece, or 56 for a board of 14.
      ASSERT_LE(++steps, 4 * board.pieces) << "three turns and a drag at most per piece";
    }
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
    EXPECT_TRUE(game->AllPiecesPlaced());
    EXPECT_FALSE(ButtonEnabled("mg_menubutton"));
    // The dialog comes at tick 250; ten more frames are allowed before the wait counts as failed.
    ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 260));
    EXPECT_EQ(game->GetTickCount(), 250);
    EXPECT_EQ(Global("gFailSuccesStringID"), board.label);
    ASSERT_TRUE(ClickWindow("failsuccessok"));
    // The window does not vanish with the click on the button but is still there for more than 40
    // frames.
    EXPECT_GT(FramesUntilGone("mg_picturepuzzlewindow"), 40);
    EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  }
}

TEST_F(PicturePuzzleTest, ABoardHalfLaidWithAPieceInHandLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  // Seeded before the board is built, because the starting mirrorings are drawn then and the
  // picture must be the same on every run.
  stack.platform->GetRandom().Seed(20261217);
  ASSERT_NE(OpenInPlay(kFirstBoard), nullptr);
  const PuzzlePointer pointer = Pointer();
  const auto right = [this](const TPoint& at) { stack.Pointer(kEventMouseButton, at); };
  int placed = 0;
  while (placed < 6 && PicturePuzzleBotStep(*game, pointer, right)) {
    Frame();
    // Counted anew after each step, since a step may be only a turn and place nothing.
    placed = 0;
    for (const C_ButtonEntity& piece : game->GetPieces()) placed += piece.IsDisabled();
  }
  // One loose piece in hand, hovering over its place.
  int32_t held = -1;
  // Takes the first piece that is loose, unmirrored and visible in the click plane. A mirrored one
  // would never show the over face this picture is meant to hold.
  for (int32_t i = 0; i < game->GetPieceCount() && held < 0; ++i)
    if (!game->GetPiece(i).IsDisabled() && game->GetPiece(i).GetFlipMode() == 0 && Grip(i)) held = i;
  ASSERT_GE(held, 0);
  // Offset 10, 10 is about 14 pixels from the snap point, within the 30 that bring up the over
  // face, and the piece is never released.
  Take(held, Offset(Snap(game->GetPiece(held)), 10, 10));
  stack.DrainLoader();
  // Runs on long enough to let the placing effects play before the capture.
  Frame(120);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/picturepuzzle_1.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
