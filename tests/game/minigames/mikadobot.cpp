/*
 * Plays one cut: it takes the index of the top branch, asks GripOf for a point on it and clicks
 * there; without either, no pointer event is sent.
 */
#include "mikadobot.h"

#include <optional>

#include "game/minigames/mikadologic.h"
#include "game/shell/entities/clickplanes.h"
#include "grip.h"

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
