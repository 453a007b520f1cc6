/*
 * Finds out at run time which mini-game it was given and hands the step to that game's bot. The
 * casts are tried in turn, the first that succeeds decides, and its bot's result is returned
 * unchanged. No state is kept here, so each call starts again from the game object.
 */
#include "game/minigames/minigamebot.h"

#include "core/platform/platformevent.h"
#include "game/minigames/colorbot.h"
#include "game/minigames/colorlogic.h"
#include "game/minigames/differencebot.h"
#include "game/minigames/differencelogic.h"
#include "game/minigames/fishingnetbot.h"
#include "game/minigames/fishingnetlogic.h"
#include "game/minigames/memorybot.h"
#include "game/minigames/mikadobot.h"
#include "game/minigames/mikadologic.h"
#include "game/minigames/pathfinderbot.h"
#include "game/minigames/pathfinderlogic.h"
#include "game/minigames/pearlmakingbot.h"
#include "game/minigames/pearlmakinglogic.h"
#include "game/minigames/picturepuzzlebot.h"
#include "game/minigames/picturepuzzlelogic.h"
#include "game/minigames/shufflebot.h"
#include "game/minigames/shufflelogic.h"
#include "game/minigames/superposebot.h"
#include "game/minigames/superposelogic.h"
#include "game/minigames/threadbeadsbot.h"
#include "game/minigames/threadbeadslogic.h"

// A failed cast gives null and falls through to the next test. If one of these classes derived
// from another listed here, it would have to be tested before its base, or the base's bot would
// take it.
bool MiniGameBotStep(C_MiniGame& game, const PuzzlePointer& pointer, const std::function<void(const TPoint&)>& rightUp) {
  if (auto* color = dynamic_cast<C_MG_ColorLogic*>(&game)) return ColorBotStep(*color, pointer);
  if (auto* memory = dynamic_cast<C_MG_MemoryLogic*>(&game)) return MemoryBotStep(*memory, pointer);
  if (auto* difference = dynamic_cast<C_MG_DifferenceLogic*>(&game)) return DifferenceBotStep(*difference, pointer);
  if (auto* net = dynamic_cast<C_MG_FishingnetLogic*>(&game)) return FishingnetBotStep(*net, pointer);
  if (auto* beads = dynamic_cast<C_MG_ThreadbeadsLogic*>(&game)) return ThreadbeadsBotStep(*beads, pointer);
  if (auto* pearls = dynamic_cast<C_MG_PearlMakingLogic*>(&game)) return PearlmakingBotStep(*pearls, pointer);
  if (auto* mikado = dynamic_cast<C_MG_MikadoLogic*>(&game)) return MikadoBotStep(*mikado, pointer);
  // The pointer has no right button: without rightUp its release goes to the game window itself.
  if (auto* jigsaw = dynamic_cast<C_MG_PicturePuzzleLogic*>(&game)) {
    if (rightUp) return PicturePuzzleBotStep(*jigsaw, pointer, rightUp);
    // The lambda holds the plain game pointer, so it must not outlive the game window.
    return PicturePuzzleBotStep(*jigsaw, pointer, [jigsaw](const TPoint& at) { jigsaw->OnMouseButton(at, kRightButtonUp); });
  }
  if (auto* paths = dynamic_cast<C_MG_PathfinderLogic*>(&game)) return PathfinderBotStep(*paths, pointer);
  if (auto* chest = dynamic_cast<C_MG_SuperposeLogic*>(&game)) return SuperposeBotStep(*chest, pointer);
  if (auto* shuffle = dynamic_cast<C_MG_ShuffleLogic*>(&game)) return ShuffleBotStep(*shuffle, pointer);
  // A game of a type not listed above ends here, without a pointer event.
  return false;
}
