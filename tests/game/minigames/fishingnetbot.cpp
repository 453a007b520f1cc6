#include "fishingnetbot.h"

#include <optional>

#include "game/minigames/fishingnetlogic.h"
#include "game/shell/entities/clickplanes.h"
#include "grip.h"

bool FishingnetBotStep(C_MG_FishingnetLogic& game, const PuzzlePointer& pointer) {
  if (game.GetState() != C_MiniGame::kMGStatePlay) return false;
  for (int32_t k = 0; k < game.GetKnotCount(); ++k) {
    const C_ButtonEntity& knot = game.GetKnot(k);
    const TPoint target = kFishingnetUntangled[k];
    const TVec2 at = knot.GetPosition();
    if (static_cast<int32_t>(at.x) == target.x && static_cast<int32_t>(at.y) == target.y) continue;
    const std::optional<TPoint> grip = GripOf(knot, k);
    if (!grip) continue;
    // The knot's middle follows the pointer: the grip keeps its offset from
    // the middle only until the first move, so aim the middle at the place.
    const TVec2 half = knot.GetHalfSize();
    const TPoint end(target.x + static_cast<int32_t>(half.x), target.y + static_cast<int32_t>(half.y));
    pointer.move(*grip);
    pointer.down(*grip);
    constexpr int kSteps = 4;
    for (int s = 1; s <= kSteps; ++s)
      pointer.move(TPoint(grip->x + (end.x - grip->x) * s / kSteps, grip->y + (end.y - grip->y) * s / kSteps));
    pointer.up(end);
    return true;
  }
  return false;
}
