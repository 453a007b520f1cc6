#include "game/content/manifestminigames.h"

// The pearls of the table, then what the game makes itself: the straight and
// turn tiles with their hover and lit faces, the turn's dust, the sounds and
// the help and result labels.
void AddPathfinderGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    if (row.kind != kElemPicture) continue;
    b.Picture(GraphicsPicture(row.picture), "pathfinderpearl", "", from + " row " + std::to_string(i),
              {kPathfinderPearlSize, kPathfinderPearlSize});
  }
  const std::string game = "the pathfinder game";
  const struct {
    const char* picture;
    const char* look;
  } tiles[] = {{kPathfinderStraightPicture, "pathstraight"}, {kPathfinderTurnPicture, "pathturn"}};
  for (const auto& tile : tiles) {
    b.Picture(tile.picture, tile.look, "", game, {kPathfinderTileSize, kPathfinderTileSize});
    b.Variant(tile.picture, kOverEnding, game);
    b.Variant(tile.picture, kPathfinderFreeEnding, game);
  }
  b.Add(AssetKind::kEffect, kPathfinderDustEffect, game);
  b.Add(AssetKind::kSound, SoundEffectAsset(kPathfinderTurnSound), game);
  b.Add(AssetKind::kSound, SoundEffectAsset(kPathfinderRollSound), game);
  AddMiniGameHelp(b, kPathfinderHelpTitleLabel, kPathfinderHelpBodyLabel, game);
  b.Add(AssetKind::kLabel, kPathfinderSuccessLabel, game);
}
