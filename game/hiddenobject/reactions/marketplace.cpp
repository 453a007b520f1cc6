// The marketplace's reactions to carried items used on its hotspots: the
// well, the dirt and the jewel box in the first visit; the scales in the
// second.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

// A weight laid into the scales. Either weight fits either pan by its
// group, so the hotspot's code, not the weight, decides: while the second
// pan still waits hidden, the first weight opens it; otherwise the scales
// balance and the beads come to light.
void LayWeight(R& r) {
  if (C_PictureEntity* secondPan = r.FirstHotspot(Code(91)); secondPan && secondPan->IsHidden()) {
    r.Open(Code(91), R::kFirst, R::kWithSound);
    return;
  }
  r.Show(Code(91), R::kPictures, R::kFirst);
  if (const C_PictureEntity* beads = r.ItemAt(r.Reveal(Code(1101), R::kFirst, R::kWithSound)))
    r.Effect("effects/compare_orgasm.lua", beads->GetPosition().x + 10, beads->GetPosition().y + 10, R::kNow);
}

constexpr Reaction kReactions[] = {
    // The bucket dipped in the well comes up full and goes straight to the bar.
    {88, [](R& r) { r.Give(Code(89), R::kWithSound); }},
    // The water softens the dirt over the key.
    {89,
     [](R& r) {
       r.Reveal(Code(90), R::kFirst, R::kWithSound);
       r.Effect("effects/compare_orgasm.lua", 190, 436, R::kNow);
     }},
    // The key opens the jewel box on the beads.
    {90,
     [](R& r) {
       r.Show(Code(90), R::kPictures, R::kFirst);
       r.Effect("effects/compare_orgasm.lua", 155, 200, R::kNow);
       r.Reveal(Code(1101), R::kFirst, R::kWithSound);
     }},
    {91, LayWeight},
    {92, LayWeight},
};

}  // namespace

std::span<const Reaction> MarketplaceReactions() { return kReactions; }
