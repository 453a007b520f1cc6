#include "game/content/manifestminigames.h"

// The picture puzzle: every piece row's picture, sized twice the way from its
// resting corner to its snap point, with its hover face and mask; the effect
// and sounds of a piece taken up and placed, and the help and result texts.
void AddPicturePuzzleGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    if (row.kind != kElemPiece) continue;
    const std::string origin = from + " row " + std::to_string(i);
    const AssetSize size{2 * (row.endPos.x - row.speed.x), 2 * (row.endPos.y - row.speed.y)};
    if (!size.IsSet()) {
      b.Fail(origin + ": the snap point does not lie below and right of the resting corner");
      continue;
    }
    ElementPictures pictures;
    pictures.picture = GraphicsPicture(row.picture);
    pictures.endings = {kOverEnding};
    pictures.mask = true;
    b.Pictures(pictures, "jigsawpiece", std::to_string(row.id), origin, size);
  }
  b.Add(AssetKind::kEffect, kPicturePuzzlePlacedEffect, from + ": a piece placed");
  b.Add(AssetKind::kSound, SoundEffectAsset(kPicturePuzzleGrabSound), from + ": a piece taken up or turned");
  b.Add(AssetKind::kSound, SoundEffectAsset(kPicturePuzzlePlacedSound), from + ": a piece placed");
  AddMiniGameHelp(b, kPicturePuzzleHelpTitleLabel, kPicturePuzzleHelpBodyLabel, from + ": the help");
  for (const char* label : kPicturePuzzleSuccessLabels) b.Add(AssetKind::kLabel, label, from + ": the result dialog");
}
