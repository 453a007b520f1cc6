// The clearing: the crate and the grindstone in the story's first visit, the
// mosaic over the hidden hole in its second.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

// A stone set in its hole flashes where it sits. The last of the five opens
// the hole over the mahjong. The hole just used is still fading out, and so
// may be those filled just before it, so a hole counts as filled once it is
// hidden or fading: otherwise two stones set within one fade would leave
// the hole shut and the visit unwinnable.
void SetStone(R& r, int32_t code) {
  if (C_Entity* stone = r.Show(Code(code), R::kPictures, R::kFirst, R::kWithSound))
    r.Effect("effects/win_hot.lua", stone->GetPosition().x, stone->GetPosition().y, R::kNow);
  if (r.CountPlaced(Codes({64, 65, 66, 67, 68})) < 5) return;
  r.Show(Code(69), R::kPictures, R::kFirst, R::kWithSound);
  r.Effect("effects/compare_orgasm.lua", 640, 388, R::kAfterPuzzle);
  r.Reveal(Code(69), R::kFirst);
  r.Puzzle(7);
}

constexpr Reaction kReactions[] = {
    // The crowbar opens the crate: the rusty shears lie inside.
    {70,
     [](R& r) {
       r.Show(Code(70), R::kPictures, R::kFirst, R::kWithSound);
       r.Effect("effects/compare_orgasm.lua", 110, 280, R::kNow);
       r.Reveal(Code(71), R::kFirst);
     }},
    // The rusty shears ground sharp go straight into the bag.
    {71, [](R& r) { r.Give(Code(72), R::kWithSound); }},
    {64, [](R& r) { SetStone(r, 64); }},
    {65, [](R& r) { SetStone(r, 65); }},
    {66, [](R& r) { SetStone(r, 66); }},
    {67, [](R& r) { SetStone(r, 67); }},
    {68, [](R& r) { SetStone(r, 68); }},
};

}  // namespace

std::span<const Reaction> ClearingReactions() { return kReactions; }
