/*
 * Plays frame animations for scene entities and can carry them along a path. Animate and
 * MoveAlongPath keep separate timers; they update the frame and the position that Draw reads
 * later.
 */
#include "game/shell/entities/animentity.h"

#include "core/anim/animatedsprite.h"
#include "core/render/drawtypes.h"

C_StaticAnimEntity::C_StaticAnimEntity() : mSprite(TAnimatedSprite::Create(0)) {}

C_StaticAnimEntity::~C_StaticAnimEntity() {
  // Copies share the sprite, so its children are removed only when the last holder goes.
  if (mSprite && mSprite.use_count() == 1) mSprite->RemoveAllChildren();
}

bool C_StaticAnimEntity::Animate(uint32_t time) {
  if (mHidden) return false;
  StepAlpha();
  return mFrames.Advance(time);
}

void C_StaticAnimEntity::Draw(uint32_t) {
  if (mHidden || !mFrames.IsValidFrame(mFrames.frame) || !mSprite) return;
  mSprite->SetFrame(mFrames.frame);
  mSprite->Draw(TDrawParams(mPosition, 1.0f, 1.0f), -1);
}

void C_SplineAnimEntity::StartPath() {
  const int32_t x0 = static_cast<int32_t>(mStartPosition.x), y0 = static_cast<int32_t>(mStartPosition.y);
  const int32_t x1 = static_cast<int32_t>(mEndPosition.x), y1 = static_cast<int32_t>(mEndPosition.y);
  // With the control points on the ends the path eases: a quarter of the progress covers about
  // 0.16 of the distance.
  mPath.Set(x0, y0, x1, y1, x0, y0, x1, y1, mSpeedX / 1000.0f);
}

int32_t C_SplineAnimEntity::MoveAlongPath(uint32_t time) {
  if (mHidden) return -1;
  if (mLastMoveTime == 0) mLastMoveTime = time;
  if (time - mLastMoveTime < mMoveInterval) return 0;
  mLastMoveTime = time;
  TPoint point;
  const bool done = mPath.Step(&point, time);
  mPosition = TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
  return done ? mGroup : 0;
}
