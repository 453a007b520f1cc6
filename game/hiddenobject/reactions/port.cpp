// The port's reactions to carried items used on its hotspots, all in the
// first visit: the crowbar opens the crate, the broom sweeps the straw off
// the doll, and the doll makes the centaur girl happy. The third visit's
// wall opens through its navigation board, not through a reaction.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr Reaction kReactions[] = {
    // The crowbar opens the crate: a heap of straw lies inside.
    {94,
     [](R& r) {
       r.Show(Code(94), R::kPictures, R::kFirst, R::kWithSound);
       r.Effect("effects/compare_orgasm.lua", 340, 332, R::kNow);
       r.Open(Code(93), R::kFirst);
     }},
    // The broom sweeps the straw away and bares the doll.
    {93,
     [](R& r) {
       r.Reveal(Code(95), R::kFirst, R::kWithSound);
       r.Effect("effects/compare_orgasm.lua", 358, 340, R::kNow);
     }},
    // The girl takes her doll, cheers up and hands over the key, then speaks.
    {95,
     [](R& r) {
       r.Give(Code(96));
       r.Show(Code(95), R::kPictures, R::kFirst);
       r.Dialog(18103);
     }},
};

}  // namespace

std::span<const Reaction> PortReactions() { return kReactions; }
