// The hint, the goal bursts and the completion test.
#include "core/base/task.h"
#include "core/script/luastate.h"
#include "core/script/script.h"
#include "game/content/names/contentnames.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"

namespace {

constexpr int32_t kCloseUpGroup = 17000;
constexpr int32_t kCloseUpReveal = 17001;   // a close-up with something to take in it
constexpr int32_t kCloseUpUseItem = 17002;  // a close-up that opens for its item in hand

TVec2 Centre(const C_Entity& entity) {
  return entity.GetPosition() + TVec2(static_cast<float>(entity.GetPictureWidth() / 2),
                                      static_cast<float>(entity.GetPictureHeight() / 2));
}

// Sets an effect's switch without compiling a chunk for it on every find.
void SetEffectSwitch(const std::shared_ptr<TFxSprite>& effect, const char* name, bool on) {
  if (!effect) return;
  TScript* script = effect->GetParticleSystem().GetScript();
  lua_State* L = script ? script->GetOwnState() : nullptr;
  if (!L) return;
  lua_pushboolean(L, on ? 1 : 0);
  ProtectedSetField(L, LUA_GLOBALSINDEX, name);
}

void SetGoalActive(const std::shared_ptr<TFxSprite>& effect, bool active) {
  SetEffectSwitch(effect, "gGoalActive", active);
}

void PlaceAt(TFxSprite& sprite, const TVec2& point) {
  TMat3& transform = sprite.GetDrawParams().transform;
  transform(2, 0) = point.x;
  transform(2, 1) = point.y;
}

}  // namespace

TFxSpriteAnimTask* C_HOLogic::EffectTask() {
  TFxSpriteAnimTask* task = GetFxSpriteAnimTask();
  if (task)
    if (TAnimTask* own = GetAnimTask()) task->SetClock(own->GetClock());
  return task;
}

void C_HOLogic::InitGoalEffects() {
  TFxSpriteAnimTask* task = EffectTask();
  for (std::shared_ptr<TFxSprite>* goal : {&mGoalEffectA, &mGoalEffectB}) {
    *goal = CreateFxSprite(1, kHOGoalEffect, task);
    SetGoalActive(*goal, false);
  }
  StartHotspotEffects();
}

void C_HOLogic::StartGoalEffectA(const TVec2& point) {
  RetireGoalEffect(mGoalEffectA);
  TFxSpriteAnimTask* task = EffectTask();
  mGoalEffectA = TakeGoalEffect(task);
  PlaceAt(*mGoalEffectA, point);
  SetGoalActive(mGoalEffectA, true);
}

void C_HOLogic::StartGoalEffectB(const TVec2& point) {
  // The find list is hidden behind the bar.
  if (mInventoryOpen) return;
  RetireGoalEffect(mGoalEffectB);
  TFxSpriteAnimTask* task = EffectTask();
  mGoalEffectB = TakeGoalEffect(task);
  PlaceAt(*mGoalEffectB, point);
  SetGoalActive(mGoalEffectB, true);
}

std::shared_ptr<TFxSprite> C_HOLogic::TakeGoalEffect(TFxSpriteAnimTask* task) {
  // A prepared burst has never been drawn, so it has not advanced: it is as
  // new as one made now.
  if (!mSpareGoalEffects.empty()) {
    std::shared_ptr<TFxSprite> effect = std::move(mSpareGoalEffects.back());
    mSpareGoalEffects.pop_back();
    return effect;
  }
  return CreateFxSprite(1, kHOGoalEffect, task);
}

void C_HOLogic::RetireGoalEffect(std::shared_ptr<TFxSprite>& effect) {
  if (!effect) return;
  effect->RemoveAllChildren();
  mRetiredEffects.push_back(std::move(effect));
  effect.reset();
}

void C_HOLogic::PrepareDeferredEffect() {
  mDeferredEffect = mEffectRequest.deferred ? MakeEffectAt(mEffectRequest.effect, mEffectRequest.point) : nullptr;
}

void C_HOLogic::PlayDeferredEffect() {
  if (mEffectRequest.deferred) {
    if (mDeferredEffect) {
      GetEffectRoot()->AddChild(std::move(mDeferredEffect));
    } else {
      PlayEffectAt(mEffectRequest.effect, mEffectRequest.point);
    }
  }
  mEffectRequest.deferred = false;
  mDeferredEffect.reset();
}

void C_HOLogic::PrepareGoalEffects() {
  mRetiredEffects.clear();
  // A find takes two: one at the object, one at its list entry.
  if (mSpareGoalEffects.size() >= 2) return;
  TFxSpriteAnimTask* task = EffectTask();
  while (mSpareGoalEffects.size() < 2) mSpareGoalEffects.push_back(CreateFxSprite(1, kHOGoalEffect, task));
}

void C_HOLogic::UseHint() {
  for (const C_PictureEntity& item : mItemEntities) {
    if (item.GetValue() != 1 || item.IsDisabled() || item.IsHidden()) continue;
    if (!IsOnShownList(item.GetName(), item.GetId())) continue;
    RingHint(Centre(item));
    mHintedItem = static_cast<int32_t>(&item - mItemEntities.data());
    mHintButton.Stop();
    mHintButton.Play(0);
    SetHintReady(false);
    Invalidate();
    return;
  }
  C_PlayerProgress* progress = GetPlayerProgress();
  const bool idle = !progress || progress->GetInventory().IsEmptyAndIdle();
  // The bubble alone would leave the player trying every item on every
  // place, or looking for what opens.
  if ((!idle && HintCarriedItem()) || HintOpening()) {
    Invalidate();
    ShowBubble(idle ? "bubble_puzzle" : "bubble_hs", true);
    return;
  }
  ShowBubble(NoHintReason(), true);
}

void C_HOLogic::RingHint(const TVec2& centre) {
  if (mHintCircle) mHintCircle->RemoveAllChildren();
  TFxSpriteAnimTask* task = EffectTask();
  mHintCircle = CreateFxSprite(1, kHOHintCircleEffect, task);
  mHintCircle->SetRenderOffset(TVec3(centre.x, centre.y, 0));
  mHintedItem = -1;
}

const C_PictureEntity* C_HOLogic::PlaceTaking(int32_t item) const {
  if (!IsInventoryItem(item)) return nullptr;
  const int32_t group = gInventoryItems[item].group;
  for (const C_PictureEntity& hotspot : mHotspotEntities) {
    if (hotspot.IsHidden() || hotspot.IsDisabled()) continue;
    // A close-up takes its item by code alone, and only the one that opens for it.
    const bool takes = hotspot.GetKind() == kElemHotspotState
                           ? hotspot.GetGroup() == kCloseUpUseItem && hotspot.GetCode() == item
                           : hotspot.GetCode() == item || (group != -1 && hotspot.GetSubCode() == group);
    if (takes) return &hotspot;
  }
  return nullptr;
}

bool C_HOLogic::HintCarriedItem() {
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress) return false;
  C_Inventory& bar = progress->GetInventory();
  const int32_t held = bar.GetHeldItem();
  if (const C_PictureEntity* place = PlaceTaking(held)) {
    RingHint(Centre(*place));
    return true;
  }
  for (const int32_t item : bar.GetCarried()) {
    const C_PictureEntity* place = item == held ? nullptr : PlaceTaking(item);
    if (!place) continue;
    // On the shown bar the item to pick up; elsewhere where it goes.
    for (int32_t position = 0; mInventoryOpen && position < kInventoryPageSize; ++position)
      if (bar.ItemAtBarPosition(position) == item) {
        RingHint(Centre(bar.GetSlot(item)->button));
        return true;
      }
    RingHint(Centre(*place));
    return true;
  }
  // A find still on its way into the bag: where it goes once it is there.
  for (int32_t item = 0; item < kInventoryItemCount; ++item) {
    const InventorySlot* slot = bar.GetSlot(item);
    if (!slot || slot->flightState == kFlightNone || bar.IsCarried(item)) continue;
    if (const C_PictureEntity* place = PlaceTaking(item)) {
      RingHint(Centre(*place));
      return true;
    }
  }
  return false;
}

bool C_HOLogic::OpensAtAClick(const C_PictureEntity& hotspot) const {
  if (hotspot.IsHidden() || hotspot.IsDisabled()) return false;
  // A close-up only to look at is no step on the way.
  if (hotspot.GetKind() == kElemHotspotState) return hotspot.GetGroup() == kCloseUpReveal;
  return FindNavPuzzle(hotspot.GetCode()) != nullptr;
}

bool C_HOLogic::HintOpening() {
  for (const C_PictureEntity& hotspot : mHotspotEntities)
    if (OpensAtAClick(hotspot)) {
      RingHint(Centre(hotspot));
      return true;
    }
  return false;
}

bool C_HOLogic::IsSomethingOnItsWay() const {
  if (const C_PlayerProgress* progress = GetPlayerProgress()) {
    const C_Inventory& bar = progress->GetInventory();
    for (int32_t item = 0; item < kInventoryItemCount; ++item)
      if (const InventorySlot* slot = bar.GetSlot(item); slot && slot->flightState != kFlightNone) return true;
  }
  for (const std::vector<C_PictureEntity>* list : {&mItemEntities, &mHotspotEntities})
    for (const C_PictureEntity& entity : *list)
      if (!entity.IsHidden() && entity.GetAlphaSpeed() != 0) return true;
  // A path flown, or a play whose sequel follows.
  for (const C_SplineAnimEntity& path : mPathAnimEntities)
    if (!path.IsHidden()) return true;
  for (const C_StaticAnimEntity& anim : mAnimEntities)
    if (!anim.IsHidden() && anim.IsRunning() && (anim.GetGroup() == 2 || anim.GetGroup() == 4)) return true;
  return false;
}

const char* C_HOLogic::NoHintReason() const {
  if (IsSomethingOnItsWay()) return kHOHintWaitBubble;
  // Left, and nothing here to do about it now: an object not to be seen, a
  // place that takes what the player does not have.
  for (const FindListEntry& entry : mFindList)
    if (entry.remaining > 0) return kHOHintLaterBubble;
  for (const C_PictureEntity& hotspot : mHotspotEntities)
    if (!hotspot.IsHidden() && !(hotspot.GetKind() == kElemHotspotState && hotspot.GetGroup() == kCloseUpGroup))
      return kHOHintLaterBubble;
  return kHOHintDoneBubble;
}

void C_HOLogic::EndHintOnceFound() {
  if (mHintedItem < 0 || mHintedItem >= static_cast<int32_t>(mItemEntities.size())) return;
  const C_PictureEntity& item = mItemEntities[static_cast<size_t>(mHintedItem)];
  if (!item.IsDisabled() && !item.IsHidden()) return;
  // The ring stops where the object was; its last sparks fade out.
  SetEffectSwitch(mHintCircle, "gHintActive", false);
  mHintedItem = -1;
}

bool C_HOLogic::IsSceneComplete() {
  if (mTableMissing) return false;
  for (const FindListEntry& entry : mFindList)
    if (entry.remaining > 0) return false;
  for (const C_PictureEntity& hotspot : mHotspotEntities) {
    // Close-up pictures may stay on screen.
    if (hotspot.GetKind() == kElemHotspotState && hotspot.GetGroup() == kCloseUpGroup) continue;
    if (!hotspot.IsHidden()) return false;
  }
  C_PlayerProgress* progress = GetPlayerProgress();
  if (progress && progress->GetInventory().IsBusy()) return false;
  mState = kStateComplete;
  return true;
}
