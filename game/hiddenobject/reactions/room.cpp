// The room: the vase, the shards and the book in the first visit; the
// pitcher, the water and the burning brazier in the second.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr Reaction kReactions[] = {
    // The hammer breaks the vase into shards.
    {51, [](R& r) { r.Open(Code(50), R::kFirst, R::kWithSound, true); }},
    // The broom sweeps the shards away and uncovers the book.
    {50,
     [](R& r) {
       r.Reveal(Code(1101), R::kFirst, R::kWithSound);
       r.Effect("effects/compare_orgasm.lua", 280, 458, R::kNow);
     }},
    // The empty pitcher filled at the water, straight into the bar.
    {52, [](R& r) { r.Give(Code(53), R::kWithSound); }},
    // The full pitcher puts the flame out; the cold brazier opens its
    // close-up.
    {53,
     [](R& r) {
       r.PutOut(Code(1101));
       r.Open(Group(17001), R::kFirst, R::kWithSound);
       r.Effect("effects/win_hot.lua", 400, 84, R::kNow);
     }},
};

}  // namespace

std::span<const Reaction> RoomReactions() { return kReactions; }
