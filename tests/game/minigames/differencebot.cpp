/*
 * Plays one step of a spot-the-difference board: it takes the lowest-numbered difference not yet
 * found and clicks the middle of its visible copy, so repeated calls work through the board in
 * index order.
 */
#include "differencebot.h"

#include "game/minigames/differencelogic.h"

bool DifferenceBotStep(C_MG_DifferenceLogic& game, const PuzzlePointer& pointer) {
  if (game.GetState() != C_MiniGame::kMGStatePlay) return false;
  const auto& left = game.GetLeftDifferences();
  const auto& right = game.GetRightDifferences();
  // Both lists run in parallel: index i is the same difference on either side, and IsFound takes
  // that index too.
  for (size_t i = 0; i < left.size(); ++i) {
    if (game.IsFound(static_cast<int32_t>(i))) continue;
    // The copy that shows the item; its middle lies inside its shape.
    const C_PictureEntity& shown = left[i].IsHidden() ? right[i] : left[i];
    const TVec2 middle = shown.GetPosition() + shown.GetHalfSize();
    pointer.Click(TPoint(static_cast<int32_t>(middle.x), static_cast<int32_t>(middle.y)));
    return true;
  }
  return false;
}
