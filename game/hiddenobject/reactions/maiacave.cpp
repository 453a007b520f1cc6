// The cave: the broom, the crate key and the knife in the first visit, the
// mushroom in the mortar in the second. The third visit has no hotspot.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr Reaction kReactions[] = {
    // The broom on the junk uncovers the key.
    {0,
     [](R& r) {
       r.Give(Code(1), R::kWithSound);
       r.Effect("effects/sweep.lua", 120, 368, R::kNow);
     }},
    // The key on the crate: the crate opens over its puzzle.
    {1,
     [](R& r) {
       r.Show(Code(5));
       r.Effect("effects/win_hot.lua", 314, 394, R::kAfterPuzzle);
       r.Reveal(Codes({3, 4}));
       r.Puzzle(0);
     }},
    // The knife on the bread.
    {6, [](R& r) { r.Give(Code(7), R::kWithSound); }},
    // The mushroom in the mortar.
    {22,
     [](R& r) {
       r.Give(Code(14), R::kWithSound);
       r.Effect("effects/win_hot.lua", 545, 177, R::kNow);
     }},
};

}  // namespace

std::span<const Reaction> MaiaCaveReactions() { return kReactions; }
