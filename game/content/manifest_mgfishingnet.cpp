#include <string_view>

#include "game/content/manifestminigames.h"

namespace {

// The scenery's stand-in pictures, ours: full-width bands that together fill
// the view below the sky, each in the look of what it shows.
struct SceneryPicture {
  std::string_view baseName;
  const char* look;
  AssetSize size;
};
constexpr SceneryPicture kScenery[] = {
    {"mg_fishingnet_water", "fishingwater", {800, 280}},   // slides from y 145 to 285, then starts again
    {"mg_fishingnet02_bg", "fishingshore", {800, 125}},    // the shore from y 425, above the frame buttons
    {"mg_fishingnet_sea", "fishingsea", {800, 60}},        // the far sea under the horizon
    {"mg_fishingnet_clouds", "fishingclouds", {800, 48}},  // wraps round as it drifts
    {"mg_fishingnet_clouds_mask", "fishinghaze", {800, 14}},
};

}  // namespace

// The scenery rows, then what the game makes itself: seven knots in two
// pictures with their hover faces and masks, the rope and its red twin, the
// sound of a knot taken up and the help and result labels.
void AddFishingnetGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    if (row.kind != kElemPicture && row.kind != kElemWater && row.kind != kElemClouds) continue;
    const std::string picture = GraphicsPicture(row.picture);
    const std::string rowFrom = from + " row " + std::to_string(i);
    const std::string base = BaseName(picture);
    bool known = false;
    for (const SceneryPicture& scenery : kScenery)
      if (scenery.baseName == base) {
        b.Picture(picture, scenery.look, "", rowFrom, scenery.size);
        known = true;
      }
    if (!known) b.Picture(picture, "picture", base, rowFrom, {}, RoomInGameArea(TPoint(row.pos.x, row.pos.y)));
  }
  const std::string game = "the fishing-net game";
  for (int32_t k = 0; k < kFishingnetKnotPictures; ++k) {
    const std::string knot = FishingnetKnotPicture(k);
    b.Picture(knot, k == 0 ? "fishingknot" : "fishingknotdark", "", game, {kFishingnetKnotSize, kFishingnetKnotSize});
    b.Variant(knot, kOverEnding, game);
    b.Mask(knot, game);
  }
  b.Picture(kFishingnetRopePicture, "fishingrope", "", game, {kFishingnetRopeMinWidth, kFishingnetRopeHeight});
  b.Variant(kFishingnetRopePicture, kFishingnetRedEnding, game);
  b.Add(AssetKind::kSound, SoundEffectAsset(kFishingnetGrabSound), game);
  AddMiniGameHelp(b, kFishingnetHelpTitleLabel, kFishingnetHelpBodyLabel, game);
  b.Add(AssetKind::kLabel, kFishingnetSuccessLabel, game);
}
