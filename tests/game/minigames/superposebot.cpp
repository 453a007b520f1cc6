/*
 * Plays the superpose mini game one step at a time, sending moves and clicks through the given
 * pointer and keeping nothing between calls. A step deals with a dialog first, then chooses by the
 * tool in hand: no tool leads to TakeTool, the brush to SuperposeBrushPass, any other tool to
 * picking a piece or bringing the held one to FitPoint. Places to grip are asked of the click
 * plane, not taken from rectangles. What the next step does follows from the game's own state.
 */
#include "superposebot.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "dialogbot.h"
#include "game/minigames/superposelogic.h"
#include "game/shell/entities/clickplanes.h"

namespace {

using Slots = C_SuperposeSlots;

// A point of the entity's picture where the click plane holds the value, from its middle out.
std::optional<TPoint> Grip(const C_Entity& entity, int32_t value) {
  const TVec2 at = entity.GetPosition();
  const int32_t w = entity.GetPictureWidth(), h = entity.GetPictureHeight();
  // The offsets wrap round: with w = 10 the columns are tried as 5 to 9, then 0 to 4, so each
  // pixel is asked once. An empty picture never enters the loops and gives nullopt.
  for (int32_t dy = 0; dy < h; ++dy)
    for (int32_t dx = 0; dx < w; ++dx) {
      const TPoint point(static_cast<int32_t>(at.x) + (w / 2 + dx) % w, static_cast<int32_t>(at.y) + (h / 2 + dy) % h);
      if (GetClickId(point) == value) return point;
    }
  return std::nullopt;
}

// False, with nothing sent to the pointer, when no point of the tool's picture carries its id.
bool TakeTool(const C_ButtonEntity& tool, const PuzzlePointer& pointer) {
  const std::optional<TPoint> grip = Grip(tool, tool.GetId());
  if (!grip) return false;
  pointer.move(*grip);
  pointer.Click(*grip);
  return true;
}

// Where the held piece fits: a free place of its colour for a pearl, else its own point.
TPoint FitPoint(const C_MG_SuperposeLogic& game, const C_ButtonEntity& piece) {
  const bool blue = piece.GetId() == kSuperposeBluePearlId, white = piece.GetId() == kSuperposeWhitePearlId;
  if (blue || white) {
    const Slots::Colour colour = blue ? Slots::Colour::kBlue : Slots::Colour::kWhite;
    const Slots& slots = game.GetSlots();
    // The lowest free index wins; with no place free the pearl falls back to its own point below.
    for (int32_t i = 0; i < slots.Count(colour); ++i)
      if (slots.Get(colour, i).free) return slots.Get(colour, i).point;
  }
  return piece.GetExtraPoint();
}

}  // namespace

bool SuperposeBotStep(C_MG_SuperposeLogic& game, const PuzzlePointer& pointer) {
  if (game.IsLeaving()) return false;
  // Any dialog result but kNone ends the step here, and only a click counts as an action.
  if (const DialogStep dialog = CloseMiniGameDialog(game, pointer); dialog != DialogStep::kNone)
    return dialog == DialogStep::kClicked;
  if (game.GetState() != C_MiniGame::kMGStatePlay || game.IsSolved()) return false;
  switch (game.GetTool()) {
    case C_MG_SuperposeLogic::kToolNone:
      if (game.GetToolStage() == C_MG_SuperposeLogic::kToolBrush) return TakeTool(game.GetBrush(), pointer);
      if (game.GetToolStage() == C_MG_SuperposeLogic::kToolBigForceps) return TakeTool(game.GetBigForceps(), pointer);
      if (game.GetToolStage() == C_MG_SuperposeLogic::kToolSmallForceps)
        return TakeTool(game.GetSmallForceps(), pointer);
      return false;
    case C_MG_SuperposeLogic::kToolBrush:
      SuperposeBrushPass(game, pointer);
      return true;
    default:
      break;
  }
  const auto& pieces = game.GetPieces();
  if (game.GetHeldPiece() >= 0) {
    const C_ButtonEntity& held = pieces[static_cast<size_t>(game.GetHeldPiece())];
    const TPoint at = FitPoint(game, held);
    // It shows that it fits: lay it there; else carry it there first.
    if (held.GetPreviousState() == C_ButtonEntity::kClicked) {
      pointer.Click(at);
    } else {
      // Two moves, so that the last one changes the position even if the pointer already stands at
      // the point.
      pointer.move(TPoint(at.x + 1, at.y));
      pointer.move(at);
    }
    return true;
  }
  const int32_t code = C_MG_SuperposeLogic::ToolCode(game.GetTool());
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i].IsInteractive() || pieces[i].GetCode() != code) continue;
    // A piece is looked up by its index plus one, piece 0 as 1, while a tool is looked up by its
    // id.
    const std::optional<TPoint> grip = Grip(pieces[i], static_cast<int32_t>(i) + 1);
    if (!grip) continue;
    pointer.move(*grip);
    pointer.Click(*grip);
    return true;
  }
  return false;
}

void SuperposeBrushPass(const C_MG_SuperposeLogic& game, const PuzzlePointer& pointer) {
  // Where grime still shows.
  TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  // The box starts inside out, so the first visible dirt sets all four sides; if none shows, left
  // stays above right.
  for (const C_PictureEntity& dirt : game.GetDirt()) {
    if (!(dirt.GetAlpha() > 0)) continue;
    const TRect r = dirt.GetRect();
    box = TRect(std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                std::max(box.bottom, r.bottom));
  }
  if (box.left > box.right) {
    // Nothing left to rub (a board without dirt): any brush step tells the game.
    pointer.move(TPoint(10, 10));
    pointer.move(TPoint(11, 10));
    return;
  }
  bool forth = true;
  // A box from 200 to 250 across and 100 to 170 down gets rows at 115 and 145: x runs 200, 220,
  // 240 in the first and 249, 229, 209 in the second.
  for (int32_t y = box.top + kSuperposeStrokeSpacing / 2; y < box.bottom; y += kSuperposeStrokeSpacing, forth = !forth)
    for (int32_t x = 0; x < box.right - box.left; x += kSuperposeStrokeStep)
      pointer.move(TPoint(forth ? box.left + x : box.right - 1 - x, y));
}
