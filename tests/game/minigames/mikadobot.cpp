#include "mikadobot.h"

#include <optional>

#include "game/minigames/mikadologic.h"
#include "game/shell/clickplanes.h"

namespace {

// A point inside the branch's picture where the click plane names it,
// scanning from the picture's middle out so the cut lands on the stick.
std::optional<TPoint> GripOf(const C_ButtonEntity& branch, int32_t index) {
  const TVec2 at = branch.GetPosition();
  const int32_t w = branch.GetPictureWidth(), h = branch.GetPictureHeight();
  for (int32_t dy = 0; dy < h; ++dy)
    for (int32_t dx = 0; dx < w; ++dx) {
      const int32_t y = (h / 2 + dy) % h, x = (w / 2 + dx) % w;
      const TPoint point(static_cast<int32_t>(at.x) + x, static_cast<int32_t>(at.y) + y);
      if (GetClickId(point) == index + 1) return point;
    }
  return std::nullopt;
}

}  // namespace

bool MikadoBotStep(C_MG_MikadoLogic& game, const PuzzlePointer& pointer) {
  if (game.GetState() != C_MiniGame::kMGStatePlay) return false;
  const int32_t top = game.GetTopBranch();
  if (top < 0) return false;
  const std::optional<TPoint> grip = GripOf(game.GetBranch(top), top);
  if (!grip) return false;
  pointer.move(*grip);
  pointer.Click(*grip);
  return true;
}
