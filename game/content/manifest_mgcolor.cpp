#include "game/content/manifestminigames.h"

void AddColorGameRows(ManifestBuilder& b, std::span<const SceneElement>, const std::string& from) {
  b.Fail(from + ": no rule says what the color game opens yet");
}
