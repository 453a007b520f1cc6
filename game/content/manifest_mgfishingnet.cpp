#include "game/content/manifestminigames.h"

void AddFishingnetGameRows(ManifestBuilder& b, std::span<const SceneElement>, const std::string& from) {
  b.Fail(from + ": no rule says what the fishingnet game opens yet");
}
