#include <string>

#include "game/content/manifestminigames.h"

namespace {

constexpr AssetSize kTileSize = {kShuffleTileSize, kShuffleTileSize};

}  // namespace

// The mosaic's tiles, labelled with their place in the picture (1-24, row by
// row), the overlay and the two markers over a tile, the sounds and the
// sparkle of a tile locking, and the help and result labels.
void AddShuffleGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    if (row.kind != kElemItem) continue;
    const std::string rowFrom = from + " row " + std::to_string(i);
    b.Picture(GraphicsPicture(row.picture), "shuffletile", std::to_string(row.id + 1), rowFrom, kTileSize);
  }
  const std::string game = "the shuffle game";
  b.Picture(kShuffleWrongPicture, "shufflewrong", "", game, kTileSize);
  b.Picture(kShuffleClickPicture, "shuffleclick", "", game, kTileSize);
  b.Picture(kShuffleOverPicture, "shuffleover", "", game, kTileSize);
  b.Add(AssetKind::kSound, SoundEffectAsset(kShuffleSelectSound), game);
  b.Add(AssetKind::kSound, SoundEffectAsset(kShuffleLockSound), game);
  b.Add(AssetKind::kEffect, kShuffleLockEffect, game);
  AddMiniGameHelp(b, kShuffleHelpTitleLabel, kShuffleHelpBodyLabel, game);
  b.Add(AssetKind::kLabel, kShuffleSuccessLabel, game);
}
