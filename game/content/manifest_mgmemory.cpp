#include <string>

#include "game/content/manifestminigames.h"

namespace {

// The orbs are small enough that all of each lies within its hit circle
// around the top-left corner (38 x 1.21 < 47).
constexpr AssetSize kOrbSize = {38, 38};
constexpr AssetSize kLampSize = {28, 28};

std::string ColourLook(const char* colour) { return std::string("memory") + colour; }

}  // namespace

// The jewel orbs in their colours, lit and hovered; the progress lamps the
// screen sets by colour; the pearl it wins; its help and result labels.
void AddMemoryGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    const std::string rowFrom = from + ", row " + std::to_string(i);
    const char* colour = i < static_cast<size_t>(kMemoryOrbCount) ? kMemoryOrbColours[i] : "grey";
    b.Pictures(MemoryOrbPictures(row), ColourLook(colour), "", rowFrom, kOrbSize);
    if (*row.sound) b.Add(AssetKind::kSound, SoundEffectAsset(row.sound), rowFrom);
  }
  const std::string screen = "the memory game";
  for (int32_t i = 0; i < kMemoryOrbCount; ++i)
    b.Picture(kMemoryLampPictures[i], ColourLook(kMemoryOrbColours[i]), "", screen, kLampSize);
  b.Picture(kMemoryGreyLamp, ColourLook("grey"), "", screen, kLampSize);
  b.Add(AssetKind::kEffect, kMemoryPearlEffect, screen);
  AddMiniGameHelp(b, kMemoryHelpTitleLabel, kMemoryHelpBodyLabel, screen);
  b.Add(AssetKind::kLabel, kMemorySuccessLabel, screen);
}
