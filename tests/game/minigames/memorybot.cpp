#include "memorybot.h"

#include <vector>

#include "dialogbot.h"

TPoint MemoryOrbMiddle(const C_MG_MemoryLogic& game, int32_t orb) {
  const C_ButtonEntity& entity = game.GetOrbs()[static_cast<size_t>(orb)];
  const TVec2 p = entity.GetPosition();
  return TPoint(static_cast<int32_t>(p.x) + entity.GetPictureWidth() / 2,
                static_cast<int32_t>(p.y) + entity.GetPictureHeight() / 2);
}

bool MemoryBotStep(C_MG_MemoryLogic& game, const PuzzlePointer& pointer) {
  if (game.IsLeaving()) return false;
  // A dialog above the board (the help, the failure, the result): its button.
  if (const DialogStep dialog = CloseMiniGameDialog(game, pointer); dialog != DialogStep::kNone)
    return dialog == DialogStep::kClicked;
  switch (game.GetState()) {
    case C_MG_MemoryLogic::kStateReplay:
    case C_MG_MemoryLogic::kStateSequenceDone:
    case C_MG_MemoryLogic::kStateAfterWrong:
    case C_MG_MemoryLogic::kStateWrong:
    case C_MG_MemoryLogic::kStateWrongFlash:
      return true;  // the tune plays, or the next one is on its way
    case C_MG_MemoryLogic::kMGStatePlay:
      break;
    default:
      return false;
  }
  // The tune as the game holds it: on a slow machine two updates of the
  // replay can fall in one frame, so watching the lit jewels may miss one.
  const int32_t n = game.GetSequenceIndex();
  if (n < 0 || n >= kMemorySequenceCount) return false;
  const MemorySequence& tune = game.GetSequence(n);
  int32_t orb = tune.Slot(tune.index);
  if (orb < 0 || orb >= static_cast<int32_t>(game.GetOrbs().size())) orb = 0;
  if (game.GetOrbs().empty()) return false;
  const TPoint at = MemoryOrbMiddle(game, orb);
  pointer.move(at);
  pointer.Click(at);
  return true;
}
