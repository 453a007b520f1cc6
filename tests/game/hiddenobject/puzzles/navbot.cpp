/*
 * Turns navigation tiles upright by clicking them. NavBotStep takes the first tile with a turn
 * left and has PointOf search the click plane for a pixel carrying that tile's value, so the click
 * lands on the mask even where the middle of the picture is not part of it.
 */
#include "navbot.h"

#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/shell/entities/clickplanes.h"

namespace {

// The pixel whose plane value is wanted nearest the middle of the entity's
// unturned place (the masks are painted unturned).
bool PointOf(const C_Entity& entity, uint8_t wanted, TPoint& at) {
  const int left = static_cast<int>(entity.GetPosition().x), top = static_cast<int>(entity.GetPosition().y);
  const int w = entity.GetPictureWidth(), h = entity.GetPictureHeight();
  const int cx = left + w / 2, cy = top + h / 2;
  long best = -1;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) {
      if (GetClickId(TPoint(x, y)) != wanted) continue;
      // The squared distance orders pixels just as the distance would; on a tie the earlier one
      // stays.
      const long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy);
      if (best == -1 || d < best) {
        best = d;
        at = TPoint(x, y);
      }
    }
  return best != -1;
}

}  // namespace

bool NavBotStep(C_NavPuzzleScreen& screen, const PuzzlePointer& pointer) {
  if (!screen.IsPlaying() || screen.IsSolved()) return false;
  const std::vector<C_MCGButtonEntity>& buttons = screen.GetButtons();
  for (size_t i = 0; i < buttons.size() && i < kMaxPaintedEntities; ++i) {
    const C_MCGButtonEntity& tile = buttons[i];
    if (tile.GetCode() == C_NavPuzzleScreen::kCloseCode || tile.GetCode() == C_NavPuzzleScreen::kSkipCode) continue;
    // Exact comparison works because the fourth quarter turn sets the rotation back to exactly 0.
    if (tile.GetRotation() == 0.0f) continue;
    TPoint at;
    // Button i is painted with the value i + 1, as 0 means no mask; a tile without a pixel is
    // passed over.
    if (!PointOf(tile, static_cast<uint8_t>(i + 1), at)) continue;
    pointer.move(at);
    pointer.Click(at);
    return true;
  }
  return false;
}
