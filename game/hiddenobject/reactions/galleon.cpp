// The galleon's reactions to carried items used on its hotspots: the plugs
// and the orange pot in the first visit; the net and the crate in the second.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr int32_t kBluePlug = 97, kRedPlug = 98, kYellowPlug = 99, kGreenPlug = 100;
constexpr int32_t kScissors = 102, kPortKey = 96;
constexpr int32_t kCloseUpGroup = 17002;
constexpr int32_t kStoryJewel = 1101;
constexpr int32_t kSpinPuzzle = 1;

// A plug pressed into the pot of its colour is seen seated there. The count
// goes by the seated pictures, so plugs seated in an earlier stay count too;
// the fourth, whichever it is, brings out the orange pot, whose close-up
// wants the tongs.
void SeatPlug(R& r, int32_t plug) {
  if (const C_Entity* seated = r.Show(Code(plug), R::kPictures, R::kEvery, R::kWithSound)) {
    const TVec2& at = seated->GetPosition();
    r.Effect("effects/win_hot.lua", at.x, at.y, R::kNow);
  }
  if (r.CountShown(Codes({kBluePlug, kRedPlug, kYellowPlug, kGreenPlug})) >= 4) r.Open(Group(kCloseUpGroup), R::kFirst);
}

constexpr Reaction kReactions[] = {
    {kBluePlug, [](R& r) { SeatPlug(r, kBluePlug); }},
    {kRedPlug, [](R& r) { SeatPlug(r, kRedPlug); }},
    {kYellowPlug, [](R& r) { SeatPlug(r, kYellowPlug); }},
    {kGreenPlug, [](R& r) { SeatPlug(r, kGreenPlug); }},
    // The scissors cut the net: the crate's lock comes free.
    {kScissors,
     [](R& r) {
       r.Open(Code(kPortKey), R::kFirst);
       r.Effect("effects/compare_orgasm.lua", 290, 430, R::kNow);
     }},
    // The port's key opens the crate on the jewel, and the spinning picture
    // inside must be set right; the sparkle waits for it. The crate and the
    // jewel show without a sound.
    {kPortKey,
     [](R& r) {
       r.Show(Code(kPortKey), R::kPictures, R::kFirst);
       r.Effect("effects/compare_orgasm.lua", 290, 430, R::kAfterPuzzle);
       r.Reveal(Code(kStoryJewel), R::kFirst);
       r.Puzzle(kSpinPuzzle);
     }},
};

}  // namespace

std::span<const Reaction> GalleonReactions() { return kReactions; }
