// The garden: the spring and the bird in the first visit, the crate, the
// berries, the tree and the earth in the second.
#include "game/content/records.h"
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr Reaction kReactions[] = {
    // The empty bowl in the spring.
    {3,
     [](R& r) {
       r.Give(Code(17), R::kWithSound);
       r.Effect("effects/win_hot.lua", 646, 318, R::kNow);
     }},
    // Crumbs on the path: the perched bird flies down, pecks and leaves its
    // feather.
    {7,
     [](R& r) {
       r.Show(Code(7));
       r.Hide(Code(18), kElemStateRemoved);
       r.Reveal(Code(16), R::kFirst);
       r.Effect("effects/compare_orgasm.lua", 397, 37, R::kNow);
       r.Fly(Group(2));
     }},
    // The key on the crate.
    {26,
     [](R& r) {
       r.Show(Code(5), R::kPictures, R::kEvery, R::kWithSound);
       r.Effect("effects/win_hot.lua", 68, 284, R::kNow);
       r.Reveal(Codes({23, 24}));
     }},
    // The bowl under the berries.
    {23, [](R& r) { r.Give(Code(19), R::kWithSound); }},
    // The knife on the tree.
    {20,
     [](R& r) {
       r.Give(Code(25), R::kWithSound);
       r.Effect("effects/win_hot.lua", 306, 110, R::kNow);
     }},
    // The spade in the earth digs up the mushroom.
    {24,
     [](R& r) {
       r.Show(Code(22));
       r.Reveal(Code(22), R::kEvery, R::kWithSound);
       r.Effect("effects/maiagarden_digging.lua", 155, 354, R::kNow);
     }},
};

}  // namespace

std::span<const Reaction> MaiaGardenReactions() { return kReactions; }
