// The temple gate's first visit: the hammer cracks the hard nuts and wakes
// the squirrel. Its third visit's gate answers navigation puzzles, not items.
#include "game/content/records.h"
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr int32_t kSquirrel = 74;  // a tag: no inventory item

constexpr Reaction kReactions[] = {
    // The nuts shatter; the sitting squirrel jumps down (and, when the jump
    // ends, eats); the hollow in the wall shows the way piece's close-up.
    {73,
     [](R& r) {
       r.Show(Code(73), R::kPictures, R::kFirst, R::kWithSound);
       r.Stop(CodeGroup(kSquirrel, -1));
       r.Play(CodeGroup(kSquirrel, 4));
       r.Open(Group(17001), R::kFirst);
     }},
};

}  // namespace

std::span<const Reaction> TempleGateReactions() { return kReactions; }
