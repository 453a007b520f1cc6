#include <string>

#include "game/content/manifestminigames.h"

namespace {

// The stand-in sizes the pond relies on: cells that touch their six
// neighbours at the board's steps (34 across, 29 down with a quarter
// overlap), buttons apart from each other and the pond, and the rings of the
// water (turned at scale 2) and the ripple (spread to 4.5 times).
constexpr AssetSize kCellSize{34, 38};
constexpr AssetSize kItemSize{88, 88};
constexpr AssetSize kRingSize{40, 40};
constexpr int32_t kWaterInner = 17;
constexpr int32_t kRippleInner = 14;

std::string ColourLook(const char* family, size_t colour) {
  return std::string(family) + "_" + kColorNames[colour % std::size(kColorNames)];
}

void AddRing(ManifestBuilder& b, const std::string& picture, const char* look, int32_t inner, const std::string& from) {
  AssetNeed need;
  need.name = picture;
  need.look = look;
  need.size = kRingSize;
  need.inner = inner;
  need.from = from;
  b.Need(need);
}

}  // namespace

void AddColorGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  size_t button = 0, decoration = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    const ElementPictures pictures = ColorGamePictures(row, static_cast<int32_t>(i));
    const std::string origin = from + ", row " + std::to_string(i);
    // The things to pick show what they are (their looks' marks), no word.
    const std::string label;
    switch (row.kind) {
      case kElemPicture:
        // Rows 1-6 the plain cells, 7-12 the flooded ones.
        if (i >= 1 && i <= 12)
          b.Pictures(pictures, ColourLook(i <= 6 ? "colorcell" : "colorflood", (i - 1) % 6), label, origin, kCellSize);
        break;
      case kElemPiece:
        b.Pictures(pictures, ColourLook("coloritem", button++), label, origin, kItemSize, RoomInGameArea(row.pos));
        break;
      case kElemColorDecor:
        b.Pictures(pictures, ColourLook("coloritem", decoration++), label, origin, kItemSize, RoomInGameArea(row.pos));
        break;
      case kElemColorWater:
        AddRing(b, pictures.picture, "colorwater", kWaterInner, origin);
        break;
      case kElemColorRipple:
        AddRing(b, pictures.picture, "colorripple", kRippleInner, origin);
        break;
      case kElemOverlay:
        b.Pictures(pictures, "colormap", label, origin, {}, RoomInGameArea(row.pos));
        break;
      default:
        break;  // the screen opens nothing for other kinds
    }
  }
  for (int32_t colour = 1; colour <= 6; ++colour) b.Add(AssetKind::kEffect, ColorSplashEffect(colour), from);
  b.Add(AssetKind::kSound, SoundEffectAsset(kColorFlightSound), from);
  b.Add(AssetKind::kSound, SoundEffectAsset(kColorFloodSound), from);
  AddMiniGameHelp(b, kColorHelpTitleLabel, kColorHelpBodyLabel, from);
  for (const char* label : {kColorSuccessLabel, kColorFailLabel}) b.Add(AssetKind::kLabel, label, from);
}
