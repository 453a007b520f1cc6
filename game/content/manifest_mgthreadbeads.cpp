#include <string>

#include "game/content/manifestminigames.h"

namespace {

// The stand-ins, ours: beads a little smaller than their 47-pixel cells, and
// string beads small enough to sit apart along their strings.
constexpr AssetSize kBeadSize = {kThreadbeadsBeadSize, kThreadbeadsBeadSize};
constexpr AssetSize kStringBeadSize = {22, 22};
// The band over the spawn row, from the board's top-left corner down to
// just above the first board row's beads.
constexpr AssetSize kMaskSize = {380, 50};

// A string bead is drawn in its bead kind's colour.
std::string KindLook(int32_t kind, const char* prefix) {
  return std::string(prefix) + std::to_string(kind >= 0 && kind < kThreadbeadsKinds ? kind : 0);
}

}  // namespace

// The decor over the board and the string beads of the necklace from the
// table, then what the game makes itself: eight beads with their hover and
// pressed faces, the two ropes of a chain, the effects of a threaded bead and
// a revealed string bead, its sounds and the help and result labels.
void AddThreadbeadsGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    const std::string rowFrom = from + " row " + std::to_string(i);
    const std::string picture = GraphicsPicture(row.picture);
    if (row.kind == kElemPicture) b.Picture(picture, KindLook(row.subCode, "threadstring"), "", rowFrom, kStringBeadSize);
    if (row.kind == kElemOverlay) b.Picture(picture, "threadmask", "", rowFrom, kMaskSize);
  }
  const std::string game = "the thread-beads game";
  for (int32_t k = 0; k < kThreadbeadsKinds; ++k) {
    const std::string bead = kThreadbeadsBeadPictures[k];
    b.Picture(bead, KindLook(k, "threadbead"), "", game, kBeadSize);
    b.Variant(bead, kOverPng, game);
    b.Variant(bead, kClickPng, game);
  }
  b.Picture(kThreadbeadsRopeHorizontal, "threadrope", "", game, {kThreadbeadsRopeLength, kThreadbeadsRopeWidth});
  b.Picture(kThreadbeadsRopeVertical, "threadrope", "", game, {kThreadbeadsRopeWidth, kThreadbeadsRopeLength});
  b.Add(AssetKind::kEffect, kThreadbeadsMatchEffect, game);
  b.Add(AssetKind::kEffect, kThreadbeadsRevealEffect, game);
  for (const char* sound : {kThreadbeadsRevealSound, kThreadbeadsCompleteSound})
    b.Add(AssetKind::kSound, SoundEffectAsset(sound), game);
  AddMiniGameHelp(b, kThreadbeadsHelpTitleLabel, kThreadbeadsHelpBodyLabel, game);
  b.Add(AssetKind::kLabel, kThreadbeadsSuccessLabel, game);
}
