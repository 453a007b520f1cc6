/*
 * Plays the colour flood by trying picks on copies of the board, so the real game changes only
 * through pointer clicks. ColorBotStep deals with a dialog first, then requires the play state and
 * an unsolved board. It asks ColorBotChoice for a colour and turns colour 1 into button 0 for
 * ColorButtonPoint, whose point it moves to and clicks. Each call makes at most one click.
 */
#include "colorbot.h"

#include <algorithm>

#include "dialogbot.h"
#include "game/minigames/colorlogic.h"
#include "game/shell/entities/clickplanes.h"

namespace {

// The region after picking the colour, marked on a copy.
C_ColorBoard AfterPick(const C_ColorBoard& board, int32_t colour, int32_t& size) {
  C_ColorBoard after = board;
  after.ClearMarks();
  size = after.MarkRegion(C_ColorBoard::kCentreColumn, C_ColorBoard::kCentreRow, after.GetRegionColour(), colour);
  // Painting the joined cells in the flooded form of the colour lets a second AfterPick on this
  // copy start from the larger region.
  for (int32_t row = 0; row < C_ColorBoard::kRows; ++row)
    for (int32_t column = 0; column < C_ColorBoard::kColumns; ++column)
      if (after.IsMarked(column, row)) after.SetColour(column, row, colour + C_ColorBoard::kFlooded);
  return after;
}

}  // namespace

int32_t ColorBotChoice(const C_ColorBoard& board, ColorBotAim aim) {
  const int32_t own = board.GetRegionColour() - C_ColorBoard::kFlooded;
  if (aim == ColorBotAim::kLose) return own;
  int32_t best = own, bestScore = -1;
  for (int32_t colour = 1; colour <= C_ColorBoard::kColours; ++colour) {
    int32_t size = 0;
    const C_ColorBoard next = AfterPick(board, colour, size);
    int32_t ahead = size;
    // Once a pick fills the whole board no second pick is tried, and ahead stays at size.
    if (size < C_ColorBoard::kCellCount)
      for (int32_t second = 1; second <= C_ColorBoard::kColours; ++second) {
        int32_t then = 0;
        AfterPick(next, second, then);
        ahead = std::max(ahead, then);
      }
    // Two moves ahead first, the nearer gain on a tie.
    const int32_t score = ahead * 1000 + size;
    // 30 cells after two picks and 12 after one score 30012, above 29 and 29 at 29029. The strict
    // comparison leaves equal scores to the lower colour number.
    if (score > bestScore) {
      bestScore = score;
      best = colour;
    }
  }
  return best;
}

bool ColorButtonPoint(const C_MG_ColorLogic& game, int32_t button, TPoint& point) {
  if (button < 0 || button >= static_cast<int32_t>(game.GetButtons().size())) return false;
  const TRect r = game.GetButtons()[static_cast<size_t>(button)].GetRect();
  const uint8_t value = static_cast<uint8_t>(button + 1);
  // The middle first; a picture whose middle is clear is searched.
  const TPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  if (GetClickId(middle) == value) {
    point = middle;
    return true;
  }
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      if (GetClickId(TPoint(x, y)) == value) {
        point = TPoint(x, y);
        return true;
      }
  return false;
}

bool ColorBotStep(C_MG_ColorLogic& game, const PuzzlePointer& pointer, ColorBotAim aim) {
  if (game.IsLeaving()) return false;
  // A dialog above the board (the help, the failure, the result): its button.
  if (const DialogStep dialog = CloseMiniGameDialog(game, pointer); dialog != DialogStep::kNone)
    return dialog == DialogStep::kClicked;
  if (game.GetState() != C_MiniGame::kMGStatePlay || game.IsSolved()) return false;
  TPoint at;
  if (!ColorButtonPoint(game, ColorBotChoice(game.GetBoard(), aim) - 1, at)) return false;
  pointer.move(at);
  pointer.Click(at);
  return true;
}
