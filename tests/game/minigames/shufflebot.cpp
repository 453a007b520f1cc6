/*
 * Plays the shuffle game through pointer moves and clicks alone, keeping no state between calls:
 * each step reads the marker and tiles afresh and performs at most one action.
 */
#include "shufflebot.h"

#include "game/minigames/shufflelogic.h"

TPoint ShuffleCellPoint(int32_t cell) {
  const int32_t half = C_ShuffleBoard::kHitPitch / 2;
  return TPoint(C_ShuffleBoard::kLeft + C_ShuffleBoard::kHitPitch * (cell % C_ShuffleBoard::kColumns) + half,
                C_ShuffleBoard::kTop + C_ShuffleBoard::kHitPitch * (cell / C_ShuffleBoard::kColumns) + half);
}

bool ShuffleBotStep(C_MG_ShuffleLogic& game, const PuzzlePointer& pointer) {
  if (game.GetState() != C_MiniGame::kMGStatePlay) return false;
  const C_PictureEntity& marker = game.GetSelectionMarker();
  if (!marker.IsHidden()) {
    // The marker lies on the chosen tile's corner, inside that cell's hit area.
    const TVec2 at = marker.GetPosition();
    // Tiles lie 101 pixels apart but hits are read every 100, and half a pitch absorbs that drift:
    // column 5's corner at x 603 gives 653, inside its hit area of 598 to 697.
    const TPoint corner(static_cast<int32_t>(at.x) + C_ShuffleBoard::kHitPitch / 2,
                        static_cast<int32_t>(at.y) + C_ShuffleBoard::kHitPitch / 2);
    pointer.move(corner);
    pointer.Click(corner);
    return true;
  }
  for (int32_t cell = 0; cell < C_MG_ShuffleLogic::kTileCount; ++cell) {
    const C_PictureEntity& tile = game.GetTile(cell);
    if (tile.IsDisabled() || tile.IsHidden()) continue;
    const TVec2 home = tile.GetEndPosition();
    // The end position holds a column and row, not pixels: with six columns, (3, 2) gives cell 15.
    const int32_t target = static_cast<int32_t>(home.x) + C_ShuffleBoard::kColumns * static_cast<int32_t>(home.y);
    if (target < 0 || target >= C_MG_ShuffleLogic::kTileCount || target == cell) continue;
    pointer.move(ShuffleCellPoint(cell));
    pointer.Click(ShuffleCellPoint(cell));
    pointer.move(ShuffleCellPoint(target));
    pointer.Click(ShuffleCellPoint(target));
    return true;
  }
  return false;
}
