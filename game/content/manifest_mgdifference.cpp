#include "game/content/manifestminigames.h"

void AddDifferenceGameRows(ManifestBuilder& b, std::span<const SceneElement>, const std::string& from) {
  b.Fail(from + ": no rule says what the difference game opens yet");
}
