#include <string_view>

#include "game/content/manifestminigames.h"

namespace {

// The branches' stand-in pictures, ours: sticks laid corner to corner across
// their pictures, falling or rising to the right, sized so that the pile
// crosses itself over the gate and every branch lies partly under later ones.
struct BranchPicture {
  std::string_view baseName;
  const char* look;
  AssetSize size;
};
constexpr const char* kFalling = "mikadobranch";
constexpr const char* kRising = "mikadobranchrising";
constexpr BranchPicture kBranches[] = {
    {"mg_mikado_branch_01", kFalling, {520, 110}}, {"mg_mikado_branch_02", kRising, {540, 44}},
    {"mg_mikado_branch_03", kFalling, {160, 260}}, {"mg_mikado_branch_04", kRising, {420, 150}},
    {"mg_mikado_branch_05", kRising, {250, 180}},  {"mg_mikado_branch_06", kRising, {130, 280}},
    {"mg_mikado_branch_07", kFalling, {500, 80}},  {"mg_mikado_branch_08", kFalling, {90, 230}},
    {"mg_mikado_branch_09", kRising, {480, 170}},  {"mg_mikado_branch_10", kFalling, {400, 200}},
};
// The open gate fills the doorway the background shows closed, above the frame buttons.
constexpr AssetSize kGateSize = {560, 260};
constexpr AssetSize kScissorsSize = {40, 40};

}  // namespace

// The branches with their hover and pressed faces and masks, the open gate,
// then what the game makes itself: the scissors open and closed, the cut's
// leaves and sounds, the gate's sound and the help and result labels.
void AddMikadoGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    const std::string rowFrom = from + " row " + std::to_string(i);
    if (row.kind == kElemPiece) {
      const ElementPictures pictures = MikadoBranchPictures(row);
      const std::string base = BaseName(pictures.picture);
      const BranchPicture* known = nullptr;
      for (const BranchPicture& branch : kBranches)
        if (branch.baseName == base) known = &branch;
      if (known) {
        b.Pictures(pictures, known->look, "", rowFrom, known->size);
      } else {
        b.Pictures(pictures, kFalling, "", rowFrom, {}, RoomInGameArea(TPoint(row.pos.x, row.pos.y)));
      }
    } else if (row.kind == kElemPicture) {
      b.Picture(GraphicsPicture(row.picture), "mikadogate", "Open gate", rowFrom, kGateSize);
    }
  }
  const std::string game = "the mikado game";
  b.Picture(kMikadoScissorsOpen, "mikadoscissors", "", game, kScissorsSize);
  b.Picture(kMikadoScissorsClosed, "mikadoscissorsclosed", "", game, kScissorsSize);
  b.Add(AssetKind::kEffect, kMikadoLeafEffect, game);
  b.Add(AssetKind::kSound, SoundEffectAsset(kMikadoCutSound), game);
  b.Add(AssetKind::kSound, SoundEffectAsset(kMikadoGateSound), game);
  AddMiniGameHelp(b, kMikadoHelpTitleLabel, kMikadoHelpBodyLabel, game);
  b.Add(AssetKind::kLabel, kMikadoSuccessLabel, game);
  b.Add(AssetKind::kLabel, kMikadoNotOnTopLabel, game);
}
