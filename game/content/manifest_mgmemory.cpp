#include "game/content/manifestminigames.h"

void AddMemoryGameRows(ManifestBuilder& b, std::span<const SceneElement>, const std::string& from) {
  b.Fail(from + ": no rule says what the memory game opens yet");
}
