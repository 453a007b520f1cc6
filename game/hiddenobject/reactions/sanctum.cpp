// The sanctum: the seven flags on their poles in the first visit, the
// watering can and the flowers in the second.
#include "game/content/records.h"
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

// The flags are inventory items 77 to 83, each taken by the pole of its code.
constexpr int32_t kFirstFlag = 77;
constexpr int32_t kFlagCount = 7;

// A flag raised on its pole. The count goes by the raised pictures, so flags
// raised in an earlier stay count too; the seventh, whichever it is, makes
// the boy happy: the child takes his place, his game board is handed over,
// the flames light and he speaks.
void RaiseFlag(R& r, int32_t code) {
  r.Show(Code(code), R::kPictures, R::kEvery, R::kWithSound);
  int32_t raised = 0;
  for (int32_t flag = kFirstFlag; flag < kFirstFlag + kFlagCount; ++flag) raised += r.CountShown(Code(flag));
  if (raised < kFlagCount) return;
  r.Hide(Code(84), kElemStateHidden);
  r.Show(Code(1101));
  r.Give(Code(84));
  r.Close(Code(1101), R::kFirst);
  // Effect rows are pictures with an attached effect, which stays hidden
  // until it is asked for.
  if (auto* flames = static_cast<C_PictureEntity*>(r.Show(Code(84), R::kEffects, R::kFirst)))
    flames->SetEffectVisible(true);
  r.Dialog(18102);
}

constexpr Reaction kReactions[] = {
    {77, [](R& r) { RaiseFlag(r, 77); }},
    {78, [](R& r) { RaiseFlag(r, 78); }},
    {79, [](R& r) { RaiseFlag(r, 79); }},
    {80, [](R& r) { RaiseFlag(r, 80); }},
    {81, [](R& r) { RaiseFlag(r, 81); }},
    {82, [](R& r) { RaiseFlag(r, 82); }},
    {83, [](R& r) { RaiseFlag(r, 83); }},
    // The watering can on the dry pot: flowers grow.
    {85,
     [](R& r) {
       r.Reveal(Code(86), R::kFirst, R::kWithSound);
       r.Effect("effects/win_hot.lua", 400, 208, R::kNow);
     }},
    // The flowers on the altar plate: the box opens on the way piece.
    {86,
     [](R& r) {
       r.Show(Code(86));
       r.Give(Code(87));
     }},
};

}  // namespace

std::span<const Reaction> SanctumReactions() { return kReactions; }
