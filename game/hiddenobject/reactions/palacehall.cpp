// The palace hall's third visit: the couch cut open and its two locks. Its
// first visit's tablet answers navigation puzzles, not items.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

// A key in its lock; the second of the two opens the couch over its puzzle,
// whichever comes first. The other lock may still be fading out.
void TurnKey(R& r, int32_t code, int32_t otherCode) {
  r.Show(CodeGroup(code, 0), R::kPictures, R::kFirst, R::kWithSound);
  if (r.CountPlaced(Code(otherCode)) == 0) return;
  r.Show(CodeNotGroup(48, 0));
  r.Reveal(Code(49), R::kFirst, R::kWithSound);
  r.Effect("effects/compare_orgasm.lua", 222, 376, R::kAfterPuzzle);
  r.Puzzle(5);
}

constexpr Reaction kReactions[] = {
    // The knife cuts the couch and bares its two locks.
    {46,
     [](R& r) {
       r.Show(Code(46), R::kPictures, R::kFirst, R::kWithSound);
       r.Effect("effects/win_hot.lua", 214, 370, R::kNow);
       r.Open(Codes({48, 47}));
     }},
    {47, [](R& r) { TurnKey(r, 47, 48); }},
    {48, [](R& r) { TurnKey(r, 48, 47); }},
};

}  // namespace

std::span<const Reaction> PalaceHallReactions() { return kReactions; }
