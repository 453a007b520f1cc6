#include "memorybot.h"

#include <vector>

#include "dialogbot.h"

namespace {

// What the bot has seen and done in the current game.
struct Watch {
  const C_MG_MemoryLogic* game = nullptr;
  bool watching = false;     // a tune was playing at the last look
  int32_t lastLit = -1;      // the jewel lit at the last look, -1 for none
  std::vector<int32_t> tune; // the jewels heard, in order
  size_t clicked = 0;        // how many of them were clicked back
};
Watch gWatch;

int32_t LitOrb(const C_MG_MemoryLogic& game) {
  const std::vector<C_ButtonEntity>& orbs = game.GetOrbs();
  for (size_t i = 0; i < orbs.size(); ++i)
    if (orbs[i].GetState() == C_ButtonEntity::kClicked) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

TPoint MemoryOrbMiddle(const C_MG_MemoryLogic& game, int32_t orb) {
  const C_ButtonEntity& entity = game.GetOrbs()[static_cast<size_t>(orb)];
  const TVec2 p = entity.GetPosition();
  return TPoint(static_cast<int32_t>(p.x) + entity.GetPictureWidth() / 2,
                static_cast<int32_t>(p.y) + entity.GetPictureHeight() / 2);
}

bool MemoryBotStep(C_MG_MemoryLogic& game, const PuzzlePointer& pointer) {
  if (gWatch.game != &game) {
    gWatch = Watch();
    gWatch.game = &game;
  }
  if (game.IsLeaving()) return false;
  // A dialog above the board (the help, the failure, the result): its button.
  if (const DialogStep dialog = CloseMiniGameDialog(game, pointer); dialog != DialogStep::kNone)
    return dialog == DialogStep::kClicked;
  const int32_t state = game.GetState();
  if (state == C_MG_MemoryLogic::kStateReplay) {
    if (!gWatch.watching) {
      gWatch.tune.clear();
      gWatch.clicked = 0;
      gWatch.lastLit = -1;
      gWatch.watching = true;
    }
    const int32_t lit = LitOrb(game);
    if (lit >= 0 && lit != gWatch.lastLit) gWatch.tune.push_back(lit);
    gWatch.lastLit = lit;
    return true;
  }
  gWatch.watching = false;
  switch (state) {
    case C_MG_MemoryLogic::kStateSequenceDone:
    case C_MG_MemoryLogic::kStateAfterWrong:
    case C_MG_MemoryLogic::kStateWrong:
    case C_MG_MemoryLogic::kStateWrongFlash:
      return true;  // waiting for the next tune
    case C_MG_MemoryLogic::kMGStatePlay:
      break;
    default:
      return false;
  }
  // A tune the bot did not hear (it came in late): a guess, which if wrong
  // plays the tune again.
  const int32_t orb = gWatch.clicked < gWatch.tune.size() ? gWatch.tune[gWatch.clicked++] : 0;
  if (game.GetOrbs().empty()) return false;
  const TPoint at = MemoryOrbMiddle(game, orb);
  pointer.move(at);
  pointer.Click(at);
  return true;
}
