/*
 * Each step looks for the first loose part that GripOf can find a point on, skipping those it
 * cannot, and performs one whole drag from press to release.
 */
#include "pearlmakingbot.h"

#include <optional>

#include "game/minigames/pearlmakinglogic.h"
#include "game/shell/entities/clickplanes.h"
#include "grip.h"

bool PearlmakingBotStep(C_MG_PearlMakingLogic& game, const PuzzlePointer& pointer) {
  if (game.GetState() != C_MiniGame::kMGStatePlay) return false;
  const std::vector<C_ButtonEntity>& parts = game.GetPieces();
  for (size_t i = 0; i < parts.size(); ++i) {
    const C_ButtonEntity& part = parts[i];
    if (part.IsDisabled()) continue;
    const std::optional<TPoint> grip = GripOf(part, static_cast<int32_t>(i));
    if (!grip) continue;
    const TVec2 place = part.GetEndPosition();
    const TPoint end(static_cast<int32_t>(place.x), static_cast<int32_t>(place.y));
    pointer.move(*grip);
    pointer.down(*grip);
    constexpr int kSteps = 4;
    // From x 100 to 180 the moves go to 120, 140, 160 and 180. Multiplying before dividing makes
    // the last one land exactly on the end.
    for (int s = 1; s <= kSteps; ++s)
      pointer.move(TPoint(grip->x + (end.x - grip->x) * s / kSteps, grip->y + (end.y - grip->y) * s / kSteps));
    pointer.up(end);
    return true;
  }
  return false;
}
