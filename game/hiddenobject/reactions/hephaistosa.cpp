// The first forge: the three inlay pieces that open the drawer in the first
// visit, the gold and the filigree in the third.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

// Each piece flashes where it sits; the last of the three opens the drawer
// over the inlay puzzle.
void PlaceOrnament(R& r, int32_t code, float x, float y) {
  const int32_t placed = r.CountPlaced(Codes({30, 31, 32}));
  r.Effect("effects/win_hot.lua", x, y, R::kNow);
  r.SoundOf(r.FirstHotspot(Code(code)));
  if (placed < 3) return;
  r.Show(Code(33), R::kPictures, R::kFirst);
  r.Effect("effects/win_hot.lua", 386, 330, R::kAfterPuzzle);
  if (r.Reveal(Codes({28, 29})) != -1) r.Effect("effects/compare_orgasm.lua", 382, 320, R::kAfterPuzzle);
  r.Puzzle(3);
}

constexpr Reaction kReactions[] = {
    {30, [](R& r) { PlaceOrnament(r, 30, 300, 360); }},
    {31, [](R& r) { PlaceOrnament(r, 31, 386, 336); }},
    {32, [](R& r) { PlaceOrnament(r, 32, 452, 330); }},
    // The metal in the melting pot.
    {34,
     [](R& r) {
       r.Give(Code(36));
       r.Effect("effects/win_hot.lua", 690, 190, R::kNow);
     }},
    // The ingot on the anvil readies it for the hammer.
    {36, [](R& r) { r.Open(Code(35), R::kEvery, R::kWithSound); }},
    // The small hammer on the ready anvil.
    {35,
     [](R& r) {
       r.Give(Code(37), R::kWithSound);
       r.Effect("effects/win_hot.lua", 634, 300, R::kNow);
     }},
};

}  // namespace

std::span<const Reaction> HephaistosAReactions() { return kReactions; }
