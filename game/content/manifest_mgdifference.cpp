#include "game/content/manifestminigames.h"

// The difference game: the background (both pictures side by side) and every
// item row's picture with its mask, shown twice; the found and hint effects,
// the found sound and the help and result texts.
void AddDifferenceGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    const std::string origin = from + " row " + std::to_string(i);
    if (row.kind == kElemBackground) {
      b.Picture(GraphicsPicture(row.picture), "diffboard", BaseName(row.picture), origin,
                {2 * kDifferencePictureWidth, kDifferencePictureHeight});
    } else if (row.kind == kElemItem) {
      ElementPictures pictures;
      pictures.picture = GraphicsPicture(row.picture);
      pictures.mask = true;
      b.Pictures(pictures, "diffitem", row.name, origin, {kDifferenceItemWidth, kDifferenceItemHeight});
    }
  }
  b.Add(AssetKind::kEffect, kDifferenceFoundEffect, from + ": a difference found");
  b.Add(AssetKind::kEffect, kDifferenceHintEffect, from + ": the hint");
  b.Add(AssetKind::kSound, SoundEffectAsset(kDifferenceFoundSound), from + ": a difference found");
  AddMiniGameHelp(b, kDifferenceHelpTitleLabel, kDifferenceHelpBodyLabel, from + ": the help");
  for (const char* label : kDifferenceSuccessLabels) b.Add(AssetKind::kLabel, label, from + ": the result dialog");
}
