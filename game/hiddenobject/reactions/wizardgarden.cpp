// The reactions of the wizard's garden to carried items used on its hotspots:
// the dragon's eyes in the first visit; the water and the soil in the third.
#include "game/hiddenobject/reactions/scenereaction.h"

namespace {

using R = SceneReaction;

// Every carried eye fits every hole, and the holes call for this action
// whichever eye went in.
constexpr int32_t kDragonEye = 109;
constexpr int32_t kEmptyPitcher = 114, kShovel = 115;
constexpr int32_t kFullPitcher = 117, kShovelOfSoil = 118;
constexpr int32_t kOpenMouth = 1001, kStoryJewel = 1101;
constexpr int32_t kEyesInTheStatue = 4;

// The hole decides which small eye shows, not the eye that was carried, so
// the reaction reads the hotspot that took it. An index that names no
// hotspot of the scene changes nothing. Eyes seated on an earlier stay
// count too; the fourth opens the mouth on the jewel, and its sparkle takes
// the place of the hole's.
void SeatEye(R& r) {
  const C_PictureEntity* hole = r.UsedHotspot();
  if (!hole) return;
  if (const C_Entity* eye = r.Show(CodeGroup(kDragonEye, hole->GetGroup()), R::kPictures, R::kEvery, R::kWithSound)) {
    const TVec2& at = eye->GetPosition();
    r.Effect("effects/win_hot.lua", at.x, at.y, R::kNow);
  }
  if (r.CountShown(Code(kDragonEye)) < kEyesInTheStatue) return;
  r.Show(Code(kOpenMouth), R::kPictures, R::kFirst);
  r.Reveal(Code(kStoryJewel), R::kFirst, R::kWithSound);
  r.Effect("effects/compare_orgasm.lua", 578, 154, R::kNow);
}

constexpr Reaction kReactions[] = {
    {kDragonEye, SeatEye},
    // The pitcher dipped in the water comes back full.
    {kEmptyPitcher, [](R& r) { r.Give(Code(kFullPitcher), R::kWithSound); }},
    // The shovel digs the soil up and comes back full of it.
    {kShovel,
     [](R& r) {
       r.Give(Code(kShovelOfSoil));
       r.Show(Code(kShovel), R::kPictures, R::kFirst);
       r.Effect("effects/win_hot.lua", 594, 429, R::kNow);
     }},
};

}  // namespace

std::span<const Reaction> WizardGardenReactions() { return kReactions; }
