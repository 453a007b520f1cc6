// The palace garden: the scoop net and the papyrus through the mangle in the
// first visit, the three broken statues in the second.
#include "game/content/records.h"
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr int32_t kStatueHotspots = 8;

// One piece set on its statue: the next level opens, or the statue is whole.
// The last of all eight pieces clears the tablet from the jewel box. A used
// hotspot only fades out, so the count takes fading ones as used too: the
// last two pieces may be set within one fade, and pieces set before leaving
// come back hidden.
void SetPiece(R& r, int32_t code, int32_t next, float x, float y, bool goddess) {
  r.Show(Code(code), R::kPictures, R::kFirst, R::kWithSound);
  if (next != -1) {
    r.Open(Code(next), R::kFirst);
    r.Effect("effects/palacegarden_rockdust.lua", x, y, R::kNow);
  } else {
    r.Effect("effects/win_hot.lua", x, y, R::kNow);
  }
  // Levels not yet opened are hidden and count too, but each unfinished
  // statue keeps one hotspot shown, so all eight count only once every
  // statue is whole.
  const int32_t used = r.CountPlaced(Codes({56, 57, 58, 59, 60, 61})) + r.CountPlaced(Codes({62, 63}));
  if (used < kStatueHotspots) return;
  r.Hide(Code(1101), kElemStateHidden, R::kFirst);
  r.Reveal(Code(1101), R::kFirst, goddess ? R::kWithSound : R::kSilent);
  r.Effect("effects/compare_orgasm.lua", 326, 280, R::kNow);
}

constexpr Reaction kReactions[] = {
    // The scoop net fishes the crumpled papyrus out.
    {54, [](R& r) { r.Give(Code(55), R::kWithSound); }},
    // Through the mangle it comes out flat: the papyri speak, then the inlay.
    {55,
     [](R& r) {
       r.Give(Code(1101));
       r.Dialog(18100);
       r.Puzzle(4);
     }},
    {58, [](R& r) { SetPiece(r, 58, 57, 190, 210, true); }},
    {57, [](R& r) { SetPiece(r, 57, 56, 190, 210, true); }},
    {56, [](R& r) { SetPiece(r, 56, -1, 190, 210, true); }},
    {61, [](R& r) { SetPiece(r, 61, 60, 310, 174, false); }},
    {60, [](R& r) { SetPiece(r, 60, 59, 310, 174, false); }},
    {59, [](R& r) { SetPiece(r, 59, -1, 310, 174, false); }},
    {63, [](R& r) { SetPiece(r, 63, 62, 426, 200, false); }},
    {62, [](R& r) { SetPiece(r, 62, -1, 426, 200, false); }},
};

}  // namespace

std::span<const Reaction> PalaceGardenReactions() { return kReactions; }
