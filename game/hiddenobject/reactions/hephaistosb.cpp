// The second forge: the plan, the machine's five orbs and the jewel box in
// the first visit, the oil lamp in the third.
#include "game/content/records.h"
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

// An orb set into the machine flashes where it sits (one picture per orb).
void SetOrb(R& r, int32_t code) {
  if (C_Entity* orb = r.Show(Code(code), R::kPictures, R::kEvery, R::kWithSound))
    r.Effect("effects/win_hot.lua", orb->GetPosition().x, orb->GetPosition().y, R::kNow);
}

constexpr Reaction kReactions[] = {
    // The magic powder on the old drawing.
    {28,
     [](R& r) {
       r.Open(Code(27), R::kEvery, R::kWithSound);
       r.Effect("effects/win_hot.lua", 46, 122, R::kNow);
     }},
    // The bellows blow the powder off: the plan, the broken machine and its
    // puzzle.
    {27,
     [](R& r) {
       r.Show(Code(1100), R::kOverlays, R::kFirst, R::kWithSound);
       r.Open(Codes({38, 29, 39, 40, 41}));
       r.Reveal(Code(42), R::kFirst);
       r.Effect("effects/compare_orgasm.lua", 80, 160, R::kAfterPuzzle);
       r.Open(Group(17000), R::kFirst);
       r.Puzzle(6);
     }},
    // The silver key on the jewel box.
    {42,
     [](R& r) {
       r.SoundOf(r.FirstHotspot(Code(42)));
       r.Effect("effects/compare_orgasm.lua", 730, 236, R::kNow);
       r.Show(Code(5));
       r.Reveal(Codes({38, 41}));
     }},
    {38, [](R& r) { SetOrb(r, 38); }},
    {29, [](R& r) { SetOrb(r, 29); }},
    {39, [](R& r) { SetOrb(r, 39); }},
    {40, [](R& r) { SetOrb(r, 40); }},
    {41, [](R& r) { SetOrb(r, 41); }},
    // The rags on the dirty lamp, then the oil.
    {44,
     [](R& r) {
       r.Open(Code(45), R::kEvery, R::kWithSound);
       r.Effect("effects/win_hot.lua", 466, 158, R::kNow);
     }},
    {45,
     [](R& r) {
       r.Open(Code(43), R::kEvery, R::kWithSound);
       r.Effect("effects/win_hot.lua", 466, 158, R::kNow);
     }},
    // The flint lights the lamp: the pillow lights up and the pearl shows.
    {43,
     [](R& r) {
       r.Toggle(Code(43));
       r.Hide(Code(1101), kElemStateHidden);
       r.Reveal(Code(1101), R::kEvery, R::kWithSound);
       r.Effect("effects/compare_orgasm.lua", 472, 230, R::kNow);
     }},
};

}  // namespace

std::span<const Reaction> HephaistosBReactions() { return kReactions; }
