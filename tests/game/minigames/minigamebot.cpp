#include "game/minigames/minigamebot.h"

#include "game/minigames/colorbot.h"
#include "game/minigames/colorlogic.h"
#include "game/minigames/differencebot.h"
#include "game/minigames/differencelogic.h"
#include "game/minigames/fishingnetbot.h"
#include "game/minigames/fishingnetlogic.h"
#include "game/minigames/memorybot.h"
#include "game/minigames/shufflebot.h"
#include "game/minigames/shufflelogic.h"

bool MiniGameBotStep(C_MiniGame& game, const PuzzlePointer& pointer) {
  if (auto* color = dynamic_cast<C_MG_ColorLogic*>(&game)) return ColorBotStep(*color, pointer);
  if (auto* memory = dynamic_cast<C_MG_MemoryLogic*>(&game)) return MemoryBotStep(*memory, pointer);
  if (auto* difference = dynamic_cast<C_MG_DifferenceLogic*>(&game)) return DifferenceBotStep(*difference, pointer);
  if (auto* net = dynamic_cast<C_MG_FishingnetLogic*>(&game)) return FishingnetBotStep(*net, pointer);
  if (auto* shuffle = dynamic_cast<C_MG_ShuffleLogic*>(&game)) return ShuffleBotStep(*shuffle, pointer);
  return false;
}
