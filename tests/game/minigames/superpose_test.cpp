// The superpose chest on its real table and pictures: the table against what
// the screen relies on, the pearl places, the tools in their order, the
// brush's 51 steps, the forceps' fits and returns, the chest opening and its
// win (which a pause does not hold up), and the bot that restores the chest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <optional>
#include <vector>

#include "core/platform/platformevent.h"
#include "game/content/tables.h"
#include "game/minigames/superposelogic.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/screens/customcursor.h"
#include "game/shell/effects/fxsprite.h"
#include "minigametesting.h"
#include "superposebot.h"

namespace {

constexpr int32_t kStage = 30;  // mg_superpose
using Game = C_MG_SuperposeLogic;
using Slots = C_SuperposeSlots;

// ---- the table ---------------------------------------------------------------------

TEST(SuperposeTable, OneStageHoldsThePiecesTheOpenChestTheDirtAndTheToolsInOrder) {
  int stages = 0;
  for (const StageRecord& stage : gStageTable)
    if (stage.elements == gMGElements_superpose) {
      ++stages;
      EXPECT_EQ(stage.kind, kStageMGSuperpose);
      EXPECT_STREQ(stage.name, "mg_superpose");
      EXPECT_EQ(stage.elementCount, 52);
      EXPECT_EQ(stage.effectCount, 0);
    }
  EXPECT_EQ(stages, 1);
  ASSERT_EQ(std::size(gMGElements_superpose), 52u);

  int big = 0, small = 0, blue = 0, white = 0;
  std::vector<TPoint> blueCorners, whiteCorners;
  for (size_t i = 0; i < 52; ++i) {
    const SceneElement& row = gMGElements_superpose[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.subCode, -1);
    EXPECT_EQ(row.group, -1);
    EXPECT_TRUE(row.visibleAtStart);
    EXPECT_STREQ(row.sound, "");
    EXPECT_EQ(std::strncmp(row.picture, "mg_superpose/", 13), 0);
    const int expectedKind = i < 34 ? kElemPiece : i == 34 ? kElemPicture : i < 49 ? kElemDirt : int(i) - 49 + kElemBrush;
    EXPECT_EQ(row.kind, expectedKind);
    if (i >= 34) {
      EXPECT_EQ(row.code, -1);
      EXPECT_EQ(row.id, i < 49 ? int(i) + 1 : int(i) + 201);
      EXPECT_EQ(row.interactive, i >= 49);
      continue;
    }
    EXPECT_TRUE(row.interactive);
    big += row.code == kSuperposeBigForcepsCode;
    small += row.code == kSuperposeSmallForcepsCode;
    if (row.id == kSuperposeBluePearlId) {
      ++blue;
      blueCorners.push_back(row.endPos);
      EXPECT_STREQ(row.picture, "mg_superpose/mg_superpose_blue_pearl_01");
    }
    if (row.id == kSuperposeWhitePearlId) {
      ++white;
      whiteCorners.push_back(row.endPos);
      EXPECT_STREQ(row.picture, "mg_superpose/mg_superpose_white_pearl_01");
    }
    // The big forceps lift the four big leaves (ids 30-33) and nothing else.
    EXPECT_EQ(row.code == kSuperposeBigForcepsCode, row.id >= 30 && row.id <= 33);
  }
  EXPECT_EQ(big, 4);
  EXPECT_EQ(small, 30);
  // As many pearls as places of their colour, and the places' corners are
  // the pearls' own (in another order for the white ones).
  const Slots slots;
  ASSERT_EQ(blue, Slots::kBlueCount);
  ASSERT_EQ(white, Slots::kWhiteCount);
  const auto corners = [&](Slots::Colour colour) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < slots.Count(colour); ++i)
      out.emplace_back(slots.Get(colour, i).corner.x, slots.Get(colour, i).corner.y);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto sorted = [](const std::vector<TPoint>& points) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const TPoint& p : points) out.emplace_back(p.x, p.y);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(corners(Slots::Colour::kBlue), sorted(blueCorners));
  EXPECT_EQ(corners(Slots::Colour::kWhite), sorted(whiteCorners));
}

// ---- the pearl places ------------------------------------------------------------------

TEST(SuperposeSlots, ABluePearlTakesTheFirstFreePlaceInItsPictureAndAWhiteOneNeedsTenPixels) {
  Slots slots;
  const TPoint p0 = slots.Get(Slots::Colour::kBlue, 0).point, p1 = slots.Get(Slots::Colour::kBlue, 1).point;
  // A picture over both of the first two places marks the first; once it is
  // taken, the same picture marks the second; a taken place fits no second pearl.
  const TRect both(p1.x - 10, p0.y - 5, p1.x + 10, p1.y + 5);
  ASSERT_TRUE(slots.MarkBlue(both));
  EXPECT_EQ(slots.Marked(Slots::Colour::kBlue), 0);
  TPoint corner;
  ASSERT_TRUE(slots.TakeMarked(Slots::Colour::kBlue, corner));
  EXPECT_EQ(corner, slots.Get(Slots::Colour::kBlue, 0).corner);
  EXPECT_FALSE(slots.Get(Slots::Colour::kBlue, 0).free);
  EXPECT_EQ(slots.Marked(Slots::Colour::kBlue), -1);
  ASSERT_TRUE(slots.MarkBlue(both));
  EXPECT_EQ(slots.Marked(Slots::Colour::kBlue), 1);
  EXPECT_FALSE(slots.MarkBlue(TRect(p0.x - 2, p0.y - 2, p0.x + 2, p0.y + 2))) << "place 0 is taken";
  EXPECT_EQ(slots.Marked(Slots::Colour::kBlue), -1) << "a new test clears the old mark";
  // The right and bottom edges are outside the picture.
  EXPECT_FALSE(slots.MarkBlue(TRect(p1.x - 10, p1.y - 10, p1.x, p1.y)));
  EXPECT_FALSE(slots.TakeMarked(Slots::Colour::kBlue, corner));

  // Every blue place filled in turn leaves none free.
  for (int32_t i = 0; i < Slots::kBlueCount; ++i) {
    const TPoint p = slots.Get(Slots::Colour::kBlue, i).point;
    if (slots.MarkBlue(TRect(p.x, p.y, p.x + 1, p.y + 1))) slots.TakeMarked(Slots::Colour::kBlue, corner);
  }
  EXPECT_EQ(slots.FreeCount(Slots::Colour::kBlue), 0);

  // White: within a squared distance of 100 of a free place's point.
  const TPoint w = slots.Get(Slots::Colour::kWhite, 3).point;
  const struct {
    TPoint at;
    bool fits;
  } cases[] = {{w, true}, {{w.x + 9, w.y}, true}, {{w.x + 6, w.y + 7}, true}, {{w.x + 10, w.y}, false},
               {{w.x + 6, w.y + 8}, false}, {{w.x - 8, w.y - 6}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(slots.MarkWhite(c.at), c.fits) << c.at.x - w.x << ", " << c.at.y - w.y;
    EXPECT_EQ(slots.Marked(Slots::Colour::kWhite), c.fits ? 3 : -1);
  }
  slots.Reset();
  EXPECT_EQ(slots.FreeCount(Slots::Colour::kBlue), Slots::kBlueCount);
  EXPECT_EQ(slots.FreeCount(Slots::Colour::kWhite), Slots::kWhiteCount);
}

// ---- the screen -------------------------------------------------------------------------

class SuperposeTest : public MiniGameTest {
 protected:
  Game* OpenInPlay() {
    OpenStage(kStage, "scripts/mg_superpose.lua");
    stack.DrainLoader();
    game = FindGame<Game>("mg_superposewindow");
    if (!game || !ReachPlay(*game)) return nullptr;
    stack.DrainLoader();
    return game;
  }
  void Move(const TPoint& at) { stack.Pointer(kEventMouseMove, at); }
  void Click(const TPoint& at) {
    stack.Pointer(kEventMouseDown, at);
    stack.Pointer(kEventMouseUp, at);
  }
  // A point of the entity's shape where the click plane holds the value.
  static std::optional<TPoint> Grip(const C_Entity& entity, int32_t value) {
    const TRect r = entity.GetRect();
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (GetClickId(TPoint(x, y)) == value) return TPoint(x, y);
    return std::nullopt;
  }
  void ClickTool(const C_ButtonEntity& tool) {
    const std::optional<TPoint> grip = Grip(tool, tool.GetId());
    ASSERT_TRUE(grip) << tool.GetName().CStr();
    Move(*grip);
    Click(*grip);
    Frame();
  }
  // Picks a piece from the tray at a point of its shape.
  void Pick(int32_t index) {
    const std::optional<TPoint> grip = Grip(game->GetPieces()[size_t(index)], index + 1);
    ASSERT_TRUE(grip) << "piece " << index;
    Move(*grip);
    Click(*grip);
    Frame();
  }
  // Carries the held piece to the point and shows it there for a frame.
  void Carry(const TPoint& at) {
    Move(TPoint(at.x + 1, at.y + 1));
    Move(at);
    Frame();
  }
  int32_t Effects(const char* file) const {
    int32_t count = 0;
    for (const auto& child : game->GetEffectRoot()->GetChildren().Items())
      if (auto effect = std::dynamic_pointer_cast<TFxSprite>(child); effect && effect->GetEffectFile() == file) ++count;
    return count;
  }
  // The bot's steps with a frame after each until it has nothing to do.
  int PlayBot(int limit = 400) {
    PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                          [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                          [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
    int steps = 0;
    while (steps < limit && SuperposeBotStep(*game, pointer)) {
      ++steps;
      Frame();
    }
    return steps;
  }
  // The bot up to the small forceps' stage, or to the end with small.
  void PlayUntilStage(int32_t stage) {
    PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                          [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                          [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
    for (int n = 0; n < 400 && game->GetToolStage() != stage && SuperposeBotStep(*game, pointer); ++n) Frame();
    ASSERT_EQ(game->GetToolStage(), stage);
  }
  bool EntryUnlocked() const { return StageEntryUnlocked(kStage); }
  bool ToolCursorShown() const { return game->GetToolCursor() && game->GetToolCursor()->HasFlags(TWindow::kVisible); }

  Game* game = nullptr;
};

TEST_F(SuperposeTest, TheToolsAreTakenOnlyInTheOrderBrushBigForcepsSmallForceps) {
  ASSERT_NE(OpenInPlay(), nullptr) << stack.ReadLog();
  ASSERT_EQ(game->GetPieces().size(), 34u);
  ASSERT_EQ(game->GetDirt().size(), 14u);
  ASSERT_EQ(game->GetPictures().size(), 1u);
  EXPECT_EQ(game->GetTool(), Game::kToolNone);
  EXPECT_EQ(game->GetToolStage(), Game::kToolBrush);

  // While dirt remains neither forceps can be taken, only the brush.
  ClickTool(game->GetBigForceps());
  ClickTool(game->GetSmallForceps());
  EXPECT_EQ(game->GetTool(), Game::kToolNone);
  EXPECT_FALSE(ToolCursorShown());
  ClickTool(game->GetBrush());
  EXPECT_EQ(game->GetTool(), Game::kToolBrush);
  EXPECT_TRUE(ToolCursorShown()) << "the brush in the hand is the cursor";
  EXPECT_EQ(game->GetBrush().GetState(), C_ButtonEntity::kClicked);

  // The last overlay clean puts the brush away, and the big forceps are next.
  PlayUntilStage(Game::kToolBigForceps);
  EXPECT_TRUE(game->GetBrush().IsHidden());
  EXPECT_EQ(game->GetTool(), Game::kToolNone);
  EXPECT_FALSE(ToolCursorShown());
  for (const C_PictureEntity& dirt : game->GetDirt()) EXPECT_EQ(dirt.GetAlpha(), 0.0f);
  EXPECT_EQ(Effects(kSuperposeChestCleanEffect), 1);
  ClickTool(game->GetSmallForceps());
  EXPECT_EQ(game->GetTool(), Game::kToolNone) << "not before the four big leaves lie in place";
  ClickTool(game->GetBigForceps());
  EXPECT_EQ(game->GetTool(), Game::kToolBigForceps);
  EXPECT_TRUE(ToolCursorShown());

  // The big forceps lift only the big leaves.
  for (size_t i = 0; i < game->GetPieces().size(); ++i)
    if (game->GetPieces()[i].GetCode() == kSuperposeSmallForcepsCode)
      if (const auto grip = Grip(game->GetPieces()[i], int32_t(i) + 1)) {
        Move(*grip);
        Click(*grip);
        EXPECT_EQ(game->GetHeldPiece(), -1) << "piece " << i;
      }
  PlayUntilStage(Game::kToolSmallForceps);
  EXPECT_TRUE(game->GetBigForceps().IsHidden());
  for (const C_ButtonEntity& piece : game->GetPieces()) {
    if (piece.GetCode() == kSuperposeBigForcepsCode) {
      EXPECT_EQ(piece.GetPosition(), piece.GetEndPosition());
    }
  }
  ClickTool(game->GetSmallForceps());
  EXPECT_EQ(game->GetTool(), Game::kToolSmallForceps);
}

TEST_F(SuperposeTest, FiftyOneBrushStepsCleanAnOverlayWithDustAtTenTwentyThirtyFortyFiftyAndFiftyOne) {
  ASSERT_NE(OpenInPlay(), nullptr) << stack.ReadLog();
  // A point that lies on one overlay only.
  std::optional<TPoint> at;
  size_t overlay = 0;
  for (size_t k = 0; k < game->GetDirt().size() && !at; ++k) {
    const TRect r = game->GetDirt()[k].GetRect();
    for (int32_t y = r.top; y < r.bottom && !at; y += 4)
      for (int32_t x = r.left; x + 1 < r.right && !at; x += 4) {
        int hits = 0;
        for (const C_PictureEntity& other : game->GetDirt())
          hits += other.GetRect().Contains(TPoint(x, y)) + other.GetRect().Contains(TPoint(x + 1, y));
        if (hits == 2) at = TPoint(x, y), overlay = k;
      }
  }
  ASSERT_TRUE(at);
  const C_PictureEntity& dirt = game->GetDirt()[overlay];

  // Moves without the brush rub nothing.
  Move(*at);
  Move(TPoint(at->x + 1, at->y));
  EXPECT_EQ(dirt.GetAlpha(), 1.0f);
  ClickTool(game->GetBrush());
  std::vector<int> dust, hint;
  for (int step = 1; step <= 51; ++step) {
    const int32_t dustBefore = Effects(kSuperposeDustEffect), hintBefore = Effects(kSuperposeOverlayCleanEffect);
    Move(TPoint(at->x + step % 2, at->y));
    if (Effects(kSuperposeDustEffect) > dustBefore) dust.push_back(step);
    if (Effects(kSuperposeOverlayCleanEffect) > hintBefore) hint.push_back(step);
    if (step == 50) {
      EXPECT_GT(dirt.GetAlpha(), 0.0f);
      // Holding the brush still is no step.
      Move(TPoint(at->x, at->y));
      EXPECT_GT(dirt.GetAlpha(), 0.0f);
    }
  }
  EXPECT_EQ(dust, (std::vector<int>{10, 20, 30, 40, 50, 51}));
  EXPECT_EQ(hint, std::vector<int>{51});
  EXPECT_EQ(dirt.GetAlpha(), 0.0f);
  // A clean overlay takes no more steps, and the other overlays were never touched.
  const int32_t dustAfter = Effects(kSuperposeDustEffect);
  Move(TPoint(at->x + 1, at->y));
  Move(TPoint(at->x, at->y));
  EXPECT_EQ(Effects(kSuperposeDustEffect), dustAfter);
  for (size_t k = 0; k < game->GetDirt().size(); ++k) {
    if (k != overlay) {
      EXPECT_EQ(game->GetDirt()[k].GetAlpha(), 1.0f);
    }
  }
  EXPECT_EQ(game->GetToolStage(), Game::kToolBrush);
}

// A player's ordinary strokes over the chest clean it in a few passes: to and
// fro at a hand's pace, a brush's width apart, over where the grime shows
// (not on the overlays one by one), each pass taking a good part of every
// overlay away.
TEST_F(SuperposeTest, AHandsStrokesOverTheGrimeCleanTheChestInThreePassesEachShowingProgress) {
  ASSERT_NE(OpenInPlay(), nullptr) << stack.ReadLog();
  ClickTool(game->GetBrush());
  ASSERT_EQ(game->GetTool(), Game::kToolBrush);
  const PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                              [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                              [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  int passes = 0;
  std::vector<float> before(game->GetDirt().size(), 1.0f);
  while (passes < 12 && game->GetToolStage() == Game::kToolBrush) {
    SuperposeBrushPass(*game, pointer);
    Frame();
    ++passes;
    for (size_t k = 0; k < before.size(); ++k) {
      const float alpha = game->GetDirt()[k].GetAlpha();
      if (before[k] > 0) {
        EXPECT_LE(alpha, before[k] - 0.25f) << "overlay " << k << " after pass " << passes;
      }
      before[k] = alpha;
    }
  }
  EXPECT_LE(passes, 3);
  EXPECT_EQ(game->GetToolStage(), Game::kToolBigForceps) << "clean";
  EXPECT_TRUE(game->GetBrush().IsHidden());
}

TEST_F(SuperposeTest, PiecesFitTheirPointsAndPearlsAnyFreePlaceOfTheirColour) {
  ASSERT_NE(OpenInPlay(), nullptr) << stack.ReadLog();
  PlayUntilStage(Game::kToolBigForceps);
  ClickTool(game->GetBigForceps());
  // A big leaf fits within 25 pixels of its point, not at 25.
  int32_t leaf = -1;
  for (size_t i = 0; i < game->GetPieces().size(); ++i)
    if (game->GetPieces()[i].GetCode() == kSuperposeBigForcepsCode) leaf = int32_t(i);
  ASSERT_GE(leaf, 0);
  const auto piece = [&](int32_t i) -> const C_ButtonEntity& { return game->GetPieces()[size_t(i)]; };
  Pick(leaf);
  ASSERT_EQ(game->GetHeldPiece(), leaf);
  EXPECT_FALSE(piece(leaf).IsInteractive());
  const TPoint target = piece(leaf).GetExtraPoint();
  Carry(TPoint(target.x + 25, target.y));
  EXPECT_EQ(piece(leaf).GetState(), C_ButtonEntity::kNormal);
  Click(TPoint(target.x + 25, target.y));
  EXPECT_EQ(game->GetHeldPiece(), leaf) << "a click where it does not fit changes nothing";
  Carry(TPoint(target.x + 15, target.y + 19));
  EXPECT_EQ(piece(leaf).GetState(), C_ButtonEntity::kClicked);
  Click(TPoint(target.x + 15, target.y + 19));
  EXPECT_EQ(game->GetHeldPiece(), -1);
  EXPECT_EQ(piece(leaf).GetPosition(), piece(leaf).GetEndPosition());
  EXPECT_FALSE(piece(leaf).IsInteractive());
  EXPECT_EQ(Effects(kSuperposePlacedEffect), 1);

  PlayUntilStage(Game::kToolSmallForceps);
  ClickTool(game->GetSmallForceps());
  std::vector<int32_t> blue, white;
  for (size_t i = 0; i < game->GetPieces().size(); ++i) {
    if (piece(int32_t(i)).GetId() == kSuperposeBluePearlId) blue.push_back(int32_t(i));
    if (piece(int32_t(i)).GetId() == kSuperposeWhitePearlId) white.push_back(int32_t(i));
  }
  const Slots& slots = game->GetSlots();
  const auto bluePlace = [&](int32_t i) { return slots.Get(Slots::Colour::kBlue, i); };

  // Picking a second piece sends the first back to its tray, clickable again.
  Pick(blue[0]);
  Carry(TPoint(400, 420));
  Pick(blue[1]);
  EXPECT_EQ(game->GetHeldPiece(), blue[1]);
  EXPECT_TRUE(piece(blue[0]).IsInteractive());
  EXPECT_EQ(piece(blue[0]).GetPosition(), piece(blue[0]).GetStartPosition());

  // Any blue pearl fits the first free blue place under its picture: the
  // last place first, then place 0, then place 1 from the point of place 0.
  Carry(bluePlace(11).point);
  ASSERT_EQ(piece(blue[1]).GetState(), C_ButtonEntity::kClicked);
  Click(bluePlace(11).point);
  EXPECT_EQ(piece(blue[1]).GetPosition(), TVec2(float(bluePlace(11).corner.x), float(bluePlace(11).corner.y)));
  EXPECT_FALSE(bluePlace(11).free);
  for (int32_t n : {0, 1}) {
    Pick(blue[size_t(2 + n)]);
    Carry(bluePlace(0).point);
    ASSERT_EQ(piece(blue[size_t(2 + n)]).GetState(), C_ButtonEntity::kClicked);
    Click(bluePlace(0).point);
    EXPECT_EQ(piece(blue[size_t(2 + n)]).GetPosition(),
              TVec2(float(bluePlace(n).corner.x), float(bluePlace(n).corner.y)));
  }

  // A white pearl fits only within 10 pixels of a free white place's point.
  const TPoint w = slots.Get(Slots::Colour::kWhite, 4).point;
  Pick(white[0]);
  Carry(TPoint(w.x + 10, w.y));
  EXPECT_EQ(piece(white[0]).GetState(), C_ButtonEntity::kNormal);
  Click(TPoint(w.x + 10, w.y));
  EXPECT_EQ(game->GetHeldPiece(), white[0]);
  Carry(TPoint(w.x + 6, w.y - 7));
  EXPECT_EQ(piece(white[0]).GetState(), C_ButtonEntity::kClicked);
  Click(TPoint(w.x + 6, w.y - 7));
  EXPECT_EQ(game->GetHeldPiece(), -1);
  EXPECT_EQ(piece(white[0]).GetPosition(), TVec2(float(slots.Get(Slots::Colour::kWhite, 4).corner.x),
                                                  float(slots.Get(Slots::Colour::kWhite, 4).corner.y)));
  // The taken place fits no second white pearl.
  Pick(white[1]);
  Carry(w);
  EXPECT_EQ(piece(white[1]).GetState(), C_ButtonEntity::kNormal);
}

TEST_F(SuperposeTest, TheChestOpensTwentyUpdatesAfterTheLastPieceAndAPauseDuringTheWinChangesNothing) {
  ASSERT_NE(OpenInPlay(), nullptr) << stack.ReadLog();
  // The pause dialog in play hides the tool in the hand and gives it back as it closes.
  PlayUntilStage(Game::kToolBrush);
  ClickTool(game->GetBrush());
  ASSERT_TRUE(ToolCursorShown());
  ASSERT_TRUE(ClickWindow("mg_menubutton"));
  ASSERT_NE(Find("pausedialog"), nullptr);
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePause);
  EXPECT_FALSE(ToolCursorShown());
  Move(TPoint(450, 250));
  Move(TPoint(451, 250));
  for (const C_PictureEntity& dirt : game->GetDirt()) EXPECT_EQ(dirt.GetAlpha(), 1.0f) << "no brush in the pause";
  ASSERT_TRUE(ClickWindow("resume"));
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  EXPECT_TRUE(ToolCursorShown());
  EXPECT_EQ(game->GetTool(), Game::kToolBrush);

  PlayUntilStage(Game::kStageDone);
  ASSERT_TRUE(game->IsSolved());
  EXPECT_FALSE(game->IsChestOpen());
  Frame();
  ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  // A pause or help asked for during the win is no pause: the win goes on.
  game->SendGameMessage("startofpause");
  game->SendGameMessage("startofhelp");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_EQ(game->GetResumeState(), -1);
  int updates = 0;
  while (game->GetState() == C_MiniGame::kMGStateWon && updates < 40) {
    Frame();
    ++updates;
  }
  EXPECT_EQ(updates, Game::kOpenWait - 1) << "the first update of 20 after the win";
  ASSERT_EQ(game->GetState(), Game::kStateCelebrating);
  EXPECT_TRUE(game->IsChestOpen());
  EXPECT_TRUE(EntryUnlocked());
  game->SendGameMessage("endofpause");
  game->SendGameMessage("startofpause");
  EXPECT_EQ(game->GetState(), Game::kStateCelebrating);
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 260));
  EXPECT_EQ(game->GetTickCount(), C_MiniGame::kResultDialogAt);
  const int32_t pearls = progress->GetBigPearlCount();
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_superposewindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  EXPECT_EQ(progress->GetBigPearlCount(), pearls + 1);
}

TEST_F(SuperposeTest, ASkipUnlocksTheEntryAndAddsAPearlWithoutOpeningTheChest) {
  ASSERT_NE(OpenInPlay(), nullptr) << stack.ReadLog();
  ClickTool(game->GetBrush());
  const int32_t pearls = progress->GetBigPearlCount();
  game->SendGameMessage("skip");
  EXPECT_FALSE(ToolCursorShown()) << "the way out shows the normal cursor";
  EXPECT_TRUE(EntryUnlocked());
  EXPECT_EQ(progress->GetBigPearlCount(), pearls + 1);
  ASSERT_GT(FramesUntilGone("mg_superposewindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

TEST_F(SuperposeTest, TheBotRestoresTheChestThroughThePointerToTheOutcome) {
  ASSERT_NE(OpenInPlay(), nullptr) << stack.ReadLog();
  PlayBot();
  EXPECT_TRUE(game->IsSolved());
  for (const C_ButtonEntity& piece : game->GetPieces()) EXPECT_FALSE(piece.IsInteractive());
  EXPECT_EQ(game->GetSlots().FreeCount(Slots::Colour::kBlue), 0);
  EXPECT_EQ(game->GetSlots().FreeCount(Slots::Colour::kWhite), 0);
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 300));
  PlayBot(5);
  ASSERT_GT(FramesUntilGone("mg_superposewindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

}  // namespace
