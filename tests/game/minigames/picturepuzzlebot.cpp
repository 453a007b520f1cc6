#include "picturepuzzlebot.h"

#include <optional>

#include "game/minigames/picturepuzzlelogic.h"
#include "game/shell/entities/clickplanes.h"

namespace {

// A point where the click plane names the piece, from its middle out; the
// points far from the snap point first, so a turn never places a piece the
// bot has not aimed.
std::optional<TPoint> GripOf(const C_ButtonEntity& piece, int32_t index) {
  const TVec2 at = piece.GetPosition();
  const int32_t w = piece.GetPictureWidth(), h = piece.GetPictureHeight();
  std::optional<TPoint> near;
  for (int32_t dy = 0; dy < h; ++dy)
    for (int32_t dx = 0; dx < w; ++dx) {
      const int32_t y = (h / 2 + dy) % h, x = (w / 2 + dx) % w;
      const TPoint point(static_cast<int32_t>(at.x) + x, static_cast<int32_t>(at.y) + y);
      if (GetClickId(point) != index + 1) continue;
      if (!C_MG_PicturePuzzleLogic::IsNearTarget(piece.GetEndPosition(), point)) return point;
      if (!near) near = point;
    }
  return near;
}

}  // namespace

bool PicturePuzzleBotStep(C_MG_PicturePuzzleLogic& game, const PuzzlePointer& pointer,
                          const std::function<void(const TPoint&)>& rightClick) {
  if (game.GetState() != C_MiniGame::kMGStatePlay) return false;
  for (int32_t i = 0; i < game.GetPieceCount(); ++i) {
    const C_ButtonEntity& piece = game.GetPiece(i);
    if (piece.IsDisabled()) continue;
    const std::optional<TPoint> grip = GripOf(piece, i);
    if (!grip) continue;
    if (piece.GetFlipMode() != 0) {
      pointer.move(*grip);
      rightClick(*grip);
      return true;
    }
    // Let go on the snap point: the piece comes to rest in its place.
    const TVec2 snap = piece.GetEndPosition();
    const TPoint end(static_cast<int32_t>(snap.x), static_cast<int32_t>(snap.y));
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
