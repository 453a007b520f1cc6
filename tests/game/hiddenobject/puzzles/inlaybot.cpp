/*
 * Plays an inlay board one drag per call, acting only through the given pointer. It takes the
 * first piece still at its start that has a visible pixel to grab, scans the drop area in grid
 * steps for a spot where the whole shape lies on value 1 of the click plane, and drags it there.
 * The choice is greedy: the first fit wins, and pieces away from their start are left alone.
 */
#include "game/hiddenobject/puzzles/inlaybot.h"

#include <cstdint>
#include <optional>

#include "game/hiddenobject/puzzles/inlaypuzzle.h"
#include "game/shell/entities/clickplanes.h"

namespace {

using Inlay = C_MCG_InlayLogic;

// Whether the piece's shape laid at (left, top) lies wholly on value 1.
bool FitsAt(const C_Entity& piece, int32_t left, int32_t top) {
  const uint8_t* mask = GetMaskArena().Bytes(piece.GetMask());
  // Without a mask the shape is unknown, so the piece fits nowhere.
  if (!mask) return false;
  const int32_t w = piece.GetPictureWidth(), h = piece.GetPictureHeight();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (mask[y * w + x] && GetClickId(TPoint(left + x, top + y)) != 1) return false;
  return true;
}

// The pointer point that lays the piece, taken at grip, at (left, top).
std::optional<TPoint> PointerFor(const Inlay& screen, int32_t index, const TPoint& grip, int32_t left, int32_t top) {
  const TVec2 placed = screen.SnapPlace(index, TVec2(static_cast<float>(left), static_cast<float>(top)));
  // FitsAt checked this exact spot, so one that the screen would snap elsewhere is refused.
  if (placed.x != static_cast<float>(left) || placed.y != static_cast<float>(top)) return std::nullopt;
  const TVec2 at = screen.GetPieces()[static_cast<size_t>(index)].GetPosition();
  // The grip keeps its offset within the piece: one at (10, 20), gripped at (15, 28) and bound for
  // (100, 200), is released at (105, 208).
  return TPoint(left + grip.x - static_cast<int32_t>(at.x), top + grip.y - static_cast<int32_t>(at.y));
}

// A point where the piece shows (the plane holds its value there).
std::optional<TPoint> GripOf(const C_Entity& piece, int32_t index) {
  const TVec2 at = piece.GetPosition();
  const int32_t w = piece.GetPictureWidth(), h = piece.GetPictureHeight();
  for (int32_t y = h / 2, step = 0; step < h; ++step, y = (y + 7) % h)
    for (int32_t x = 0; x < w; ++x) {
      const TPoint point(static_cast<int32_t>(at.x) + x, static_cast<int32_t>(at.y) + y);
      // The plane holds index + 1, so piece 1 reads as 2 and cannot be confused with the value 1
      // FitsAt looks for.
      if (GetClickId(point) == index + 1) return point;
    }
  return std::nullopt;
}

}  // namespace

bool InlayBotStep(C_MCG_InlayLogic& screen, const PuzzlePointer& pointer) {
  if (!screen.IsPlaying() || screen.IsBoardCovered()) return false;
  const auto& pieces = screen.GetPieces();
  for (size_t i = 1; i < pieces.size(); ++i) {
    const C_MCGButtonEntity& piece = pieces[i];
    const int32_t index = static_cast<int32_t>(i);
    if (piece.IsDisabled() || piece.GetPosition().x != piece.GetStartPosition().x ||
        piece.GetPosition().y != piece.GetStartPosition().y)
      continue;
    const std::optional<TPoint> grip = GripOf(piece, index);
    if (!grip) continue;
    const int32_t w = piece.GetPictureWidth(), h = piece.GetPictureHeight();
    for (int32_t top = Inlay::kDropTop; top + h <= Inlay::kDropBottom; top += Inlay::kGrid)
      for (int32_t left = Inlay::kDropLeft + Inlay::kGrid / 2; left + w <= Inlay::kDropRight; left += Inlay::kGrid) {
        if (!FitsAt(piece, left, top)) continue;
        const std::optional<TPoint> target = PointerFor(screen, index, *grip, left, top);
        if (!target) continue;
        pointer.move(*grip);
        pointer.down(*grip);
        pointer.move(*target);
        pointer.up(*target);
        return true;
      }
  }
  return false;
}
