// One frame of the visit: its step in the update (entities, animations, the
// bubble, the bar's flights, the penalty spiral, the cover's fade), then its
// picture: the scene back to front, the strip, the bar and the spiral.
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/sprites/sprite.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"

namespace {

void DrawEffect(const std::shared_ptr<TFxSprite>& effect) {
  if (effect) effect->Draw(TDrawParams(), -1);
}

void MoveEffect(const std::shared_ptr<TFxSprite>& effect) {
  if (effect) effect->FrameMove(TDrawParams(), -1);
}

// Draws a red border two units thick just outside the entity's rectangle. The top and bottom
// strips include the corners and the side strips fill the height between them: for 10 to 50 across
// and 10 to 40 down, the top strip covers 8 to 52 across and 8 to 10 down.
void DrawFrame(const C_Entity& entity) {
  const TRect r = entity.GetRect();
  TRenderer* renderer = GetRenderer();
  const TColor red(1, 0, 0, 1);
  renderer->FillRect(TRect(r.left - 2, r.top - 2, r.right + 2, r.top), red);
  renderer->FillRect(TRect(r.left - 2, r.bottom, r.right + 2, r.bottom + 2), red);
  renderer->FillRect(TRect(r.left - 2, r.top, r.left, r.bottom), red);
  renderer->FillRect(TRect(r.right, r.top, r.right + 2, r.bottom), red);
}

}  // namespace

// The clock is read once, so everything stepped with t in this frame agrees on the time.
void C_HOLogic::OnFrameMove() {
  const uint32_t t = Now();
  for (C_PictureEntity& picture : mPictureEntities) picture.Step(t);
  for (C_PictureEntity& item : mItemEntities) item.Step(t);
  for (C_PictureEntity& hotspot : mHotspotEntities) {
    if (hotspot.IsHidden()) continue;
    hotspot.Step(t);
    // A hotspot that has faded out is hidden here. From the next frame the test above skips it, so
    // each fade asks for just one completion check.
    if (hotspot.GetAlphaSpeed() != 0 && hotspot.GetAlpha() <= 0) {
      hotspot.SetHidden(true);
      mCompletionCheckPending = true;
    }
  }
  for (C_PictureEntity& overlay : mOverlayEntities) overlay.Step(t);

  mBagButton.Step(t);
  mHintButton.Step(t);
  // The hint is charged once the button's animation has stopped. The test on mHintOn keeps this
  // from being repeated while that picture is already showing.
  if (!mHintButton.IsPlaying() && mHintOn.IsHidden()) SetHintReady(true);

  for (C_StaticAnimEntity& anim : mAnimEntities)
    if (anim.Animate(t)) StartFollowUpAnimation(anim, anim.GetGroup());
  for (C_SplineAnimEntity& path : mPathAnimEntities) {
    // A result of 0 keeps the frames running and -1 does nothing; any other value is passed on as
    // the number of the animation to start.
    const int32_t result = path.MoveAlongPath(t);
    if (result == 0) {
      path.Animate(t);
    } else if (result != -1) {
      StartFollowUpAnimation(path, result);
    }
  }

  for (const std::shared_ptr<TFxSprite>& effect : mSceneEffects) MoveEffect(effect);
  for (C_PictureEntity& effect : mEffectEntities) effect.Step(t);
  for (C_PictureEntity& flame : mFlameEntities) flame.Step(t);
  MoveEffect(mHintCircle);
  MoveEffect(mGoalEffectA);
  MoveEffect(mGoalEffectB);
  if (mEffectRoot) mEffectRoot->FrameMove(TDrawParams(), -1);
  mHintOn.Step(t);
  mHintOff.Step(t);
  MoveHeads();
  StepBubble(t);

  if (C_PlayerProgress* progress = GetPlayerProgress()) {
    const int32_t landed = progress->GetInventory().Update(mInventoryOpen != 0, t);
    // A 3 puts the bag back to normal and asks for a completion check, so the scene is examined
    // again after the flight; a 2 shows the bag as clicked.
    if (landed == 3) {
      SetBagState(C_ButtonEntity::kNormal, true);
      mCompletionCheckPending = true;
    } else if (landed == 2) {
      SetBagState(C_ButtonEntity::kClicked, true);
    }
  }
  if (mInventoryOpen) UpdateInventoryArrows(true);

  // The tutorial speaks of the scene: a screen opened above it hides it.
  if (mTutorial.active && mTutorial.panelShown && IsOnTop()) {
    mTutorial.dialog.Step(t);
    MoveTutorialArrows();
  }
  if (mState == kStatePenalty) StepPenaltySpiral();
  // The state is read again because StepPenaltySpiral comes in between: if it ends the penalty,
  // the effect is no longer moved.
  if (mState == kStatePenalty && mTiltEffect) {
    // The effect is placed at the cursor before it is stepped, so it does not lag a frame behind
    // the picture that Draw puts there.
    mTiltEffect->SetRenderOffset(TVec3(mMisclicks.cursorPos.x, mMisclicks.cursorPos.y, 0));
    MoveEffect(mTiltEffect);
  }
  StepFade(t, kHOCover);
}

// What is drawn later covers what came before, so the order of the calls is the depth of the
// scene. Moving a list changes what hides what.
void C_HOLogic::Draw() {
  TDraw2dScope scope;
  const uint32_t t = Now();
  C_UserSettings* settings = GetUserSettings();
  const bool tester = settings && settings->IsTester();

  for (C_PictureEntity& picture : mPictureEntities) picture.Draw(t);
  for (C_PictureEntity& item : mItemEntities) {
    item.Draw(t);
    if (!tester || mDebugMode <= 0 || item.IsHidden()) continue;
    const bool listed = item.GetValue() == 1 || item.GetValue() == 3;
    // Mode 1 frames the wanted items and the gems, any higher mode the remaining ones. A listed
    // item gives true in mode 1 and is framed; in mode 2 the left side is false, so just the
    // unlisted match.
    if ((mDebugMode == 1) == listed) DrawFrame(item);
  }
  for (C_PictureEntity& hotspot : mHotspotEntities) hotspot.Draw(t);
  for (C_PictureEntity& overlay : mOverlayEntities) overlay.Draw(t);

  mBagButton.Draw(t);
  mHintButton.Draw(t);
  for (C_StaticAnimEntity& anim : mAnimEntities) anim.Draw(t);
  for (C_SplineAnimEntity& path : mPathAnimEntities) path.Draw(t);

  for (const std::shared_ptr<TFxSprite>& effect : mSceneEffects) DrawEffect(effect);
  for (C_PictureEntity& effect : mEffectEntities) effect.Draw(t);
  for (C_PictureEntity& flame : mFlameEntities) flame.Draw(t);
  DrawEffect(mHintCircle);
  DrawEffect(mGoalEffectA);
  DrawEffect(mGoalEffectB);
  if (mEffectRoot) mEffectRoot->Draw(TDrawParams(), -1);
  mHintOn.Draw(t);
  mHintOff.Draw(t);

  DrawHeads();
  DrawBubble(t);
  if (C_PlayerProgress* progress = GetPlayerProgress()) progress->GetInventory().Draw(t);

  // Drawn after the bubble and the inventory, so the tutorial lies above them.
  if (mTutorial.active && IsOnTop()) DrawTutorial(t);

  // Last of all, so the spiral and its cursor cover even the tutorial.
  if (mState == kStatePenalty) {
    if (mTiltCursor) mTiltCursor->DrawAt(mMisclicks.cursorPos.x, mMisclicks.cursorPos.y, 1.0f, 1.0f, 0.0f, 0);
    DrawEffect(mTiltEffect);
  }
}

// Without a window manager there can be no screen above, so the answer is true.
bool C_HOLogic::IsOnTop() {
  TWindowManager* manager = TWindowManager::Instance();
  return !manager || manager->GetTopModal() == FindModalParent();
}
