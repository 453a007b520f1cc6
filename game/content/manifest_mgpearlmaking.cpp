#include <string>

#include "game/content/manifestminigames.h"

namespace {

// The stand-in parts: gold settings large enough to hold a pearl, pearls
// that sit on them, and short pieces of string; all small enough that a part
// at the drag area's right edge stays on the screen and the parts lying at
// the bottom stay clear of the frame buttons.
struct PartLook {
  const char* prefix;  // the picture's base name up to its number
  const char* look;
  AssetSize size;
};
constexpr PartLook kParts[] = {
    {"mg_pearlmaking_gold", "pearlgold", {44, 44}},
    {"mg_pearlmaking_pearlrope", "pearlrope", {40, 16}},
    {"mg_pearlmaking_pearl", "pearlpearl", {30, 30}},
};

}  // namespace

// Every part with its two faces, its mask and its silhouette, labelled with
// its number so that it can be told from its like; then the sounds, the glow of a placed
// part and the help and result labels.
void AddPearlmakingGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const ElementPictures pictures = PearlmakingPiecePictures(rows[i]);
    if (pictures.picture.empty()) continue;
    const std::string base = BaseName(pictures.picture);
    const std::string origin = from + ", row " + std::to_string(i);
    const PartLook* part = nullptr;
    // kParts lists "pearlrope" before "pearl", so the first match is the right one.
    for (const PartLook& p : kParts)
      if (base.rfind(p.prefix, 0) == 0) {
        part = &p;
        break;
      }
    if (!part) {
      b.Pictures(pictures, "picture", base, origin, {}, RoomInGameArea(rows[i].pos));
      continue;
    }
    std::string number = base.substr(std::string(part->prefix).size());
    if (number.size() > 1 && number[0] == '0') number.erase(0, 1);
    b.Pictures(pictures, part->look, number, origin, part->size);
    // The screen script outlines each part's place with its silhouette.
    b.Shape(pictures.picture, origin);
  }
  const std::string game = "the pearl-making game";
  b.Add(AssetKind::kSound, SoundEffectAsset(kPearlmakingTakeSound), game);
  b.Add(AssetKind::kSound, SoundEffectAsset(kPearlmakingPlaceSound), game);
  b.Add(AssetKind::kEffect, kPearlmakingPlaceEffect, game);
  AddMiniGameHelp(b, kPearlmakingHelpTitleLabel, kPearlmakingHelpBodyLabel, game);
  b.Add(AssetKind::kLabel, kPearlmakingSuccessLabel, game);
}
