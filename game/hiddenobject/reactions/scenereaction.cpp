/*
 * Applies the steps of a reaction to the live entity lists of one scene. A Match picks the
 * entities; a step walks its list in order, changes the flags of those that fit and, where the
 * change must last, records an element state under the entity's id. What the screen acts on
 * afterwards collects in mResult, mPuzzle, mDialog and the effect request, which belongs to the
 * scene and is only referenced here. FindReaction links an item index to the row whose steps are
 * to be run.
 */
#include "game/hiddenobject/reactions/scenereaction.h"

#include <algorithm>

#include "core/base/tstring.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/progress/playerprogress.h"

bool Match::Fits(const C_Entity& entity) const {
  // Only the first codeCount slots are searched, so the zeros filling the unused ones cannot match
  // an entity whose code is 0.
  if (codeCount != 0 &&
      std::find(codes.begin(), codes.begin() + codeCount, entity.GetCode()) == codes.begin() + codeCount)
    return false;
  // The marker for any group is INT32_MIN rather than -1, because -1 is a group that reactions do
  // ask for, as the temple gate does for its sitting squirrel.
  if (group == kAnyGroup) return true;
  // The flag turns the test round: with group 4 wanted, an entity of group 4 gives true != false
  // and fits; with group 4 excluded it gives true != true and fails, while group 5 fits.
  return (entity.GetGroup() == group) != groupExcluded;
}

Match Code(int32_t code) { return Codes({code}); }

Match Codes(std::initializer_list<int32_t> codes) {
  Match m;
  for (int32_t code : codes) {
    // Stops before writing past the fixed array.
    if (m.codeCount == m.codes.size()) break;
    m.codes[m.codeCount++] = code;
  }
  return m;
}

Match Group(int32_t group) {
  Match m;
  m.group = group;
  return m;
}

Match CodeGroup(int32_t code, int32_t group) {
  Match m = Code(code);
  m.group = group;
  return m;
}

// The code must still match; only the group test is reversed. The atrium uses this with code 104
// and the used fire's group to close the other fire and spare that one.
Match CodeNotGroup(int32_t code, int32_t group) {
  Match m = CodeGroup(code, group);
  m.groupExcluded = true;
  return m;
}

SceneReaction::SceneReaction(C_HOLogic& scene, int32_t hotspotIndex)
    : mScene(scene), mRequest(scene.GetEffectRequest()), mHotspotIndex(hotspotIndex) {}

// With no player progress the entity still changes on screen, but no state is kept.
void SceneReaction::Record(const C_Entity& entity, int32_t state) {
  if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SetElementState(entity.GetId(), state);
}

// Returns the scene's own list, not a copy, so changes made through it reach the scene.
std::vector<C_PictureEntity>& SceneReaction::List(Layer layer) {
  switch (layer) {
    case kOverlays:
      return mScene.GetOverlayEntities();
    case kFlames:
      return mScene.GetFlameEntities();
    case kEffects:
      return mScene.GetEffectEntities();
    case kPictures:
      break;
  }
  return mScene.GetPictureEntities();
}

// Unlike Reveal, this records no state and leaves the disabled flag alone. A miss returns -1 but
// does not reset mResult, so the result of an earlier Give stands; a later successful Give
// replaces it.
int32_t SceneReaction::Give(const Match& items, SoundMode sound) {
  std::vector<C_PictureEntity>& list = mScene.GetItemEntities();
  for (size_t i = 0; i < list.size(); ++i) {
    if (!items.Fits(list[i])) continue;
    list[i].SetHidden(false);
    mResult = static_cast<int32_t>(i);
    if (sound == kWithSound) SoundOf(&list[i]);
    return mResult;
  }
  return -1;
}

// Leaves mResult untouched: the position goes to the caller only. With kEvery all matches are
// revealed, yet the position is that of the first.
int32_t SceneReaction::Reveal(const Match& items, Which which, SoundMode sound) {
  std::vector<C_PictureEntity>& list = mScene.GetItemEntities();
  int32_t first = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!items.Fits(list[i])) continue;
    list[i].SetHidden(false).SetDisabled(false);
    Record(list[i], kElemStateItemShown);
    if (sound == kWithSound) SoundOf(&list[i]);
    if (first == -1) first = static_cast<int32_t>(i);
    if (which == kFirst) break;
  }
  return first;
}

// An entity already shown still matches, so it is recorded and sounded again, and kFirst may
// settle on it. The pointer returned leads into the scene's vector and is good only while that
// list is not resized.
C_Entity* SceneReaction::Show(const Match& match, Layer layer, Which which, SoundMode sound) {
  C_Entity* first = nullptr;
  for (C_PictureEntity& entity : List(layer)) {
    if (!match.Fits(entity)) continue;
    entity.SetHidden(false);
    Record(entity, kElemStateShown);
    if (sound == kWithSound) SoundOf(&entity);
    if (!first) first = &entity;
    if (which == kFirst) break;
  }
  return first;
}

C_Entity* SceneReaction::Hide(const Match& pictures, int32_t state, Which which) {
  C_Entity* first = nullptr;
  for (C_PictureEntity& entity : mScene.GetPictureEntities()) {
    if (!pictures.Fits(entity)) continue;
    entity.SetHidden(true);
    Record(entity, state);
    if (!first) first = &entity;
    if (which == kFirst) break;
  }
  return first;
}

void SceneReaction::Toggle(const Match& pictures) {
  for (C_PictureEntity& entity : mScene.GetPictureEntities()) {
    if (!pictures.Fits(entity)) continue;
    // Read before the flag is changed, since the old value decides both the new visibility and the
    // state recorded.
    const bool show = entity.IsHidden();
    entity.SetHidden(!show);
    Record(entity, show ? kElemStateShown : kElemStateHidden);
  }
}

C_Entity* SceneReaction::PutOut(const Match& effects) {
  for (C_PictureEntity& entity : mScene.GetEffectEntities()) {
    if (!effects.Fits(entity)) continue;
    entity.SetHidden(true);
    // The attached effect has a visibility of its own, which hiding the row is not relied on to
    // change; the sanctum likewise switches it on separately after Show.
    entity.SetEffectVisible(false);
    Record(entity, kElemStateHidden);
    mScene.StopRowSounds(entity.GetId());
    return &entity;
  }
  return nullptr;
}

// Null means that no flame fits; a flame that is already out is still returned and sounds again.
C_Entity* SceneReaction::Douse(const Match& flames) {
  for (C_PictureEntity& flame : mScene.GetFlameEntities()) {
    if (!flames.Fits(flame)) continue;
    flame.SetHidden(true);
    Record(flame, kElemStateHidden);
    SoundOf(&flame);
    return &flame;
  }
  return nullptr;
}

C_Entity* SceneReaction::Open(const Match& hotspots, Which which, SoundMode sound, bool enable) {
  C_Entity* first = nullptr;
  for (C_PictureEntity& entity : mScene.GetHotspotEntities()) {
    if (!hotspots.Fits(entity)) continue;
    entity.SetHidden(false);
    if (enable) entity.SetDisabled(false);
    Record(entity, kElemStateHotspotShown);
    if (sound == kWithSound) SoundOf(&entity);
    if (!first) first = &entity;
    if (which == kFirst) break;
  }
  return first;
}

void SceneReaction::Close(const Match& hotspots, Which which) {
  for (C_PictureEntity& entity : mScene.GetHotspotEntities()) {
    if (!hotspots.Fits(entity)) continue;
    entity.SetHidden(true);
    Record(entity, kElemStateHotspotHidden);
    if (which == kFirst) break;
  }
}

C_SplineAnimEntity* SceneReaction::Fly(const Match& paths) {
  for (C_SplineAnimEntity& path : mScene.GetPathAnimEntities()) {
    if (!paths.Fits(path)) continue;
    path.SetHidden(false);
    path.StartPath();
    path.Play(0);
    SoundOf(&path);
    return &path;
  }
  return nullptr;
}

void SceneReaction::Stop(const Match& anims) {
  for (C_StaticAnimEntity& anim : mScene.GetAnimEntities()) {
    if (!anims.Fits(anim)) continue;
    anim.Stop();
    anim.SetHidden(true);
    Record(anim, kElemStateHidden);
  }
}

// Swapping animations takes Stop first, then Play: the squirrel's two share code 74, and groups -1
// and 4 tell sitting from jumping.
C_StaticAnimEntity* SceneReaction::Play(const Match& anims) {
  for (C_StaticAnimEntity& anim : mScene.GetAnimEntities()) {
    if (!anims.Fits(anim)) continue;
    anim.SetHidden(false);
    anim.Play(0);
    return &anim;
  }
  return nullptr;
}

void SceneReaction::SoundOf(const C_Entity* entity) {
  if (entity) Sound(entity->GetSoundName().CStr());
}

void SceneReaction::Sound(const char* id) {
  C_GameAssets* assets = GetGameAssets();
  // Entities with an empty sound name end here, so callers need not check for one.
  if (!assets || !id || !*id) return;
  assets->PlaySound(TString(id), false);
}

// There is a single request per scene, so a later call overwrites an earlier one. Exactly one of
// playNow and deferred ends up true.
void SceneReaction::Effect(const char* effect, float x, float y, When when) {
  mRequest.effect = TString(effect);
  mRequest.point = TVec2(x, y);
  mRequest.playNow = when == kNow;
  mRequest.deferred = when == kAfterPuzzle;
}

// A hotspot that is both hidden and fading counts once; any non-zero alpha speed is taken as
// fading.
int32_t SceneReaction::CountPlaced(const Match& hotspots) const {
  int32_t placed = 0;
  for (const C_PictureEntity& entity : mScene.GetHotspotEntities())
    if (hotspots.Fits(entity) && (entity.IsHidden() || entity.GetAlphaSpeed() != 0)) ++placed;
  return placed;
}

// Show the new picture before counting: with six flags already up, the seventh then makes 7 and
// completes the chain.
int32_t SceneReaction::CountShown(const Match& pictures) const {
  int32_t shown = 0;
  for (const C_PictureEntity& entity : mScene.GetPictureEntities())
    if (pictures.Fits(entity) && !entity.IsHidden()) ++shown;
  return shown;
}

int32_t SceneReaction::CountDoused(const Match& flames) const {
  int32_t out = 0;
  for (const C_PictureEntity& flame : mScene.GetFlameEntities())
    if (flames.Fits(flame) && flame.IsHidden()) ++out;
  return out;
}

C_PictureEntity* SceneReaction::FirstHotspot(const Match& hotspots) {
  for (C_PictureEntity& entity : mScene.GetHotspotEntities())
    if (hotspots.Fits(entity)) return &entity;
  return nullptr;
}

C_PictureEntity* SceneReaction::UsedHotspot() {
  std::vector<C_PictureEntity>& list = mScene.GetHotspotEntities();
  if (mHotspotIndex < 0 || mHotspotIndex >= static_cast<int32_t>(list.size())) return nullptr;
  return &list[static_cast<size_t>(mHotspotIndex)];
}

// Accepts the -1 of a failed Give or Reveal and answers null, which lets calls be nested as
// ItemAt(Give(...)).
C_PictureEntity* SceneReaction::ItemAt(int32_t index) {
  std::vector<C_PictureEntity>& list = mScene.GetItemEntities();
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
  return &list[static_cast<size_t>(index)];
}

// A location's table must be listed here for its reactions to be found. The pointer returned leads
// to the row in that table, not to a copy.
const Reaction* FindReaction(int32_t action) {
  // Every action belongs to one visit, so one reaction at most matches.
  const std::span<const Reaction> locations[] = {MaiaCaveReactions(), MaiaGardenReactions(), HephaistosAReactions(),
                                                 HephaistosBReactions(), PalaceHallReactions(), RoomReactions(),
                                                 PalaceGardenReactions(), ClearingReactions(), TempleGateReactions(),
                                                 SanctumReactions(),
                                                 MarketplaceReactions(), PortReactions(), GalleonReactions(),
                                                 WizardAtriumReactions(), WizardGardenReactions(),
                                                 WizardSecretRoomReactions()};
  for (std::span<const Reaction> location : locations)
    for (const Reaction& reaction : location)
      if (reaction.action == action) return &reaction;
  return nullptr;
}
