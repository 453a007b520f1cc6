#include <string>
#include <string_view>

#include "game/content/manifestminigames.h"

namespace {

// The stand-in sizes, ours: a piece is about twice the distance from its
// place's corner to the point it is measured against, and none reaches into
// the frame buttons' strip (y 556) from its place in the tray; a pearl
// holds its place's point well inside. The dirt overlays cover the chest
// between them, each overlapping its neighbours, so that a stroke of the
// brush rubs several at once; the tools lie apart from the tray.
struct SuperposeLook {
  std::string_view baseName;  // the picture's base name, or its start
  const char* look;
  AssetSize size;
};
constexpr SuperposeLook kLooks[] = {
    {"mg_superpose_red_jewel", "superposeredjewel", {46, 46}},
    {"mg_superpose_white_jewel", "superposewhitejewel", {46, 46}},
    {"mg_superpose_blue_pearl", "superposebluepearl", {36, 40}},
    {"mg_superpose_white_pearl", "superposewhitepearl", {40, 44}},
    {"mg_superpose_yellow_pearl", "superposeyellowpearl", {44, 50}},
    {"mg_superpose_leaf_06", "superposeleaf", {46, 46}},
    {"mg_superpose_leaf_05", "superposeleaf", {46, 46}},
    {"mg_superpose_leaf_04", "superposebigleaf", {110, 64}},
    {"mg_superpose_leaf_03", "superposebigleaf", {120, 58}},
    {"mg_superpose_leaf_02", "superposebigleaf", {130, 56}},
    {"mg_superpose_leaf_01", "superposebigleaf", {100, 72}},
    {"mg_superpose_open", "superposelid", {466, 64}},
    {"mg_superpose_dirt", "superposedirt", {150, 120}},
    {"mg_superpose_brush", "superposebrush", {60, 60}},
    {"mg_superpose_forceps_big", "superposeforceps", {110, 36}},
    {"mg_superpose_forceps_small", "superposeforceps", {80, 24}},
};

const SuperposeLook* FindLook(const std::string& base) {
  for (const SuperposeLook& look : kLooks)
    if (base.rfind(look.baseName, 0) == 0) return &look;
  return nullptr;
}

}  // namespace

// The chest's pieces with their faces and masks, the open lid, the dirt and
// the tools with their faces, masks and the pictures they show in the hand;
// then what the game plays and the labels of its dialogs.
void AddSuperposeGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const ElementPictures pictures = SuperposePictures(rows[i]);
    if (pictures.picture.empty()) continue;
    const std::string origin = from + ", row " + std::to_string(i);
    const std::string base = BaseName(pictures.picture);
    std::string label = base;
    if (label.rfind("mg_superpose_", 0) == 0) label.erase(0, 13);
    if (const SuperposeLook* look = FindLook(base)) {
      b.Pictures(pictures, look->look, label, origin, look->size, RoomInGameArea(rows[i].pos));
    } else {
      b.Pictures(pictures, "picture", label, origin, {}, RoomInGameArea(rows[i].pos));
    }
  }
  for (const char* effect : {kSuperposeDustEffect, kSuperposeOverlayCleanEffect, kSuperposeChestCleanEffect,
                             kSuperposePlacedEffect})
    b.Add(AssetKind::kEffect, effect, from);
  for (const char* sound : {kSuperposeToolSound, kSuperposeOverlayCleanSound, kSuperposeDustSound,
                            kSuperposePlacedSound, kSuperposeChestOpenSound})
    b.Add(AssetKind::kSound, SoundEffectAsset(sound), from);
  AddMiniGameHelp(b, kSuperposeHelpTitleLabel, kSuperposeHelpBodyLabel, from);
  b.Add(AssetKind::kLabel, kSuperposeSuccessLabel, from);
}
