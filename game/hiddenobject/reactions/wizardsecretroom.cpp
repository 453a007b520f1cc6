// The reactions of the wizard's secret room to carried items used on its hotspots:
// the phial and the book in the second visit; the five candles in the third.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

constexpr int32_t kHammer = 119, kKey = 120;
constexpr int32_t kBellows = 106, kLamp = 107, kLeaves = 116, kPitcher = 117, kShovel = 118;
constexpr int32_t kStoryFind = 1101;  // the bookmark, the powder; the portal's hotspot
constexpr int32_t kPortal = 1200;
constexpr int32_t kCandleFlames = 1;  // the group of the flames the candles put out
constexpr int32_t kCandles = 5;
constexpr int32_t kSpinPuzzle = 2;
constexpr int32_t kBookDialog = 18104;

// The candle's item puts out the flame of its code. The count goes by the
// flames that are out, so candles used in an earlier stay count too; the
// fifth, whichever it is, closes the portal on the magic powder.
void PutOutCandle(R& r, int32_t item) {
  if (!r.Douse(CodeGroup(item, kCandleFlames))) return;
  if (r.CountDoused(Group(kCandleFlames)) != kCandles) return;
  r.Stop(Code(kPortal));
  r.Close(Code(kStoryFind), R::kFirst);
  r.Reveal(Code(kStoryFind), R::kFirst, R::kWithSound);
  r.Effect("effects/win_hot.lua", 382, 400, R::kNow);
}

constexpr Reaction kReactions[] = {
    // The hammer breaks the phial: the key lies free in the broken glass.
    {kHammer,
     [](R& r) {
       r.Reveal(Code(kKey), R::kFirst);
       r.Show(Code(kHammer), R::kPictures, R::kFirst, R::kWithSound);
     }},
    // The key opens the book on its bookmark; the book speaks, then its
    // spinning picture must be set right, and the sparkle waits for that.
    {kKey,
     [](R& r) {
       r.Show(Code(kKey), R::kPictures, R::kFirst);
       r.Reveal(Code(kStoryFind), R::kFirst);
       r.Effect("effects/compare_orgasm.lua", 710, 230, R::kAfterPuzzle);
       r.Puzzle(kSpinPuzzle);
       r.Dialog(kBookDialog);
     }},
    {kBellows, [](R& r) { PutOutCandle(r, kBellows); }},
    {kLamp, [](R& r) { PutOutCandle(r, kLamp); }},
    {kLeaves, [](R& r) { PutOutCandle(r, kLeaves); }},
    {kPitcher, [](R& r) { PutOutCandle(r, kPitcher); }},
    {kShovel, [](R& r) { PutOutCandle(r, kShovel); }},
};

}  // namespace

std::span<const Reaction> WizardSecretRoomReactions() { return kReactions; }
