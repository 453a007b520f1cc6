// The reactions of the wizard's atrium to carried items used on its hotspots:
// the torch chain in the first visit; the wall and its mahjong board in the third.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr Reaction kReactions[] = {
    // The dry torch dipped into the pot of oil comes out oiled.
    {103, [](R& r) { r.Give(Code(104)); }},
    // The oiled torch held into a fire catches; the flaming torch appears at
    // the fire used, and the other fire goes out for good. Which fire took it
    // is known only by the hotspot's place in the list: without one, nothing.
    {104,
     [](R& r) {
       const C_PictureEntity* fire = r.UsedHotspot();
       if (!fire) return;
       const int32_t group = fire->GetGroup();
       if (C_PictureEntity* torch = r.ItemAt(r.Give(Code(105)))) torch->SetPosition(fire->GetPosition());
       r.Close(CodeNotGroup(104, group));
     }},
    // The flaming torch in the holder lights the room and shows the mosaic.
    {105,
     [](R& r) {
       r.Show(Code(105));
       r.Reveal(Code(1101), R::kFirst, R::kWithSound);
       r.Effect("effects/compare_orgasm.lua", 114, 140, R::kNow);
     }},
    // The hammer breaks the wall: the oil lamp behind it, then the mahjong
    // board; the sparkle waits until the board closes.
    {108,
     [](R& r) {
       r.Reveal(Code(107), R::kFirst);
       r.Show(Code(108), R::kPictures, R::kFirst, R::kWithSound);
       r.Effect("effects/compare_orgasm.lua", 713, 333, R::kAfterPuzzle);
       r.Puzzle(8);
     }},
};

}  // namespace

std::span<const Reaction> WizardAtriumReactions() { return kReactions; }
