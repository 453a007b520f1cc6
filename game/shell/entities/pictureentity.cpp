/*
 * Steps and draws the picture entities. The step methods change position, alpha and scale, and the
 * draw methods only read them, so a screen steps an entity before drawing it. The moving picture
 * also records each step in a trace, which its draw uses to show where that step began. The cut
 * picture draws a separate texture that exists only after a visible width has been set.
 */
#include "game/shell/entities/pictureentity.h"

#include <algorithm>

#include "core/render/drawtypes.h"
#include "core/render/texture.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"

namespace {

constexpr float kGameWidth = 800, kGameHeight = 600;

// The picture's top-left corner at the position.
TDrawParams Anchored(const TVec2& position, float alpha, float scale) {
  return TDrawParams(position, alpha, scale, kDrawByOrigin);
}

// The effect places its particles by its render offset, not by these parameters.
TDrawParams EffectParams() { return TDrawParams(TVec2(0, 0), 1.0f, 1.0f, 0); }

}  // namespace

void C_PictureEntity::StepMotion() {
  StepAlpha();
  mScale = std::clamp(mScale + mScaleSpeed, 0.0f, 2.0f);
  if (mSpeedX != 0) {
    mPosition.x += mSpeedX;
    // An end x of 0 stands for no target, so the motion runs on; the vertical motion below has no
    // such exception and treats 0 as a real end.
    if (mEndPosition.x != 0) {
      const bool reached = mSpeedX < 0 ? mEndPosition.x >= mPosition.x : mEndPosition.x <= mPosition.x;
      // Overshoot is dropped: from x 98 at speed 5 towards 100, x becomes 103 and is put at 100,
      // or at the start when looping. The speed stays, so a stopped picture is put back on its end
      // at each step.
      if (reached) mPosition.x = mLoopMotion ? mStartPosition.x : mEndPosition.x;
    } else if (mHorizontalWrap && mPosition.x > kGameWidth) {
      mPosition.x = 0;
    }
  }
  if (mSpeedY != 0) {
    mPosition.y += mSpeedY;
    const bool reached = mSpeedY < 0 ? mEndPosition.y >= mPosition.y : mEndPosition.y <= mPosition.y;
    if (reached) mPosition.y = mLoopMotion ? mStartPosition.y : mEndPosition.y;
  }
}

void C_PictureEntity::Step(uint32_t time) {
  if (mHidden) return;
  mTrace.Begin(mPosition, mScale);
  // The first call only starts the timing, so with an interval of 40 the first motion comes 40 ms
  // later; with 0 it comes at once. The unsigned difference stays right when the clock value
  // wraps.
  if (mLastStepTime == 0) mLastStepTime = time;
  if (time - mLastStepTime >= mStepInterval) {
    mLastStepTime = time;
    StepMotion();
  }
  // Traced even when no step was due: both ends are then equal, and the picture is drawn at its
  // present place.
  mTrace.End(mPosition, mScale);
  if (mEffect) mEffect->FrameMove(EffectParams(), -1);
}

void C_PictureEntity::Draw(uint32_t) {
  if (mHidden) return;
  const TVec2 drawnAt = mTrace.Position(mPosition);
  const TDrawParams params = Anchored(drawnAt, mAlpha, mTrace.Scale(mScale));
  if (mPicture) mPicture->Draw(params);
  if (mSecondPictureShown && mSecondPicture) mSecondPicture->Draw(params);
  // The copy fills the left side while the picture leaves on the right: at x 700 and width 300,
  // 200 pixels fall past the edge and the copy at -100 shows them at 0 to 200.
  if (mHorizontalWrap && mPicture) mPicture->Draw(Anchored(drawnAt - TVec2(kGameWidth, 0), mAlpha, 1.0f));
  if (mEffect) mEffect->Draw(EffectParams(), -1);
}

void C_PictureEntity::AttachEffect(const TString& file, const TVec3& offset, bool visible,
                                   const std::shared_ptr<TClock>& clock) {
  if (mEffect) mEffect->RemoveAllChildren();
  mEffect = CreateFxSprite(1, file, nullptr);
  if (TFxSpriteAnimTask* task = GetFxSpriteAnimTask()) task->SetClock(clock);
  mEffect->SetRenderOffset(offset);
  mEffect->SetVisible(visible);
}

void C_PictureEntity::SetEffectVisible(bool visible) {
  if (mEffect) mEffect->SetVisible(visible);
}

void C_PictureStaticEntity::Step(uint32_t) {
  if (mHidden || mFrozen) return;
  StepAlpha();
  if (mSpeedX != 0) {
    mPosition.x += mSpeedX;
    if (mPosition.x > kGameWidth) mPosition.x = 0;
  }
  if (mSpeedY != 0) {
    mPosition.y += mSpeedY;
    if (mPosition.y > kGameHeight) mPosition.y = 0;
  }
  mRotation += mRotationSpeed;
}

void C_PictureStaticEntity::Draw(uint32_t) {
  if (mHidden) return;
  if (mPicture) mPicture->DrawAt(mPosition.x, mPosition.y, mAlpha, mScale, mRotation, 0);
}

void C_PictureCutEntity::SetVisibleWidth(float width) {
  mVisibleWidth = std::max(width, 0.0f);
  if (mCutTexture) mCutTexture->Clear();
  // Dropped before the checks below, so an early return leaves no old cut for Draw to show.
  mCutTexture.reset();
  if (!mPicture) return;
  // The fraction is cut off here but kept in mVisibleWidth: 0.9 gives no texture.
  const int w = static_cast<int>(mVisibleWidth), h = mPicture->GetHeight();
  // Nothing is left to show of a cut of no width.
  if (w <= 0 || h <= 0) return;
  mCutTexture = TTexture::Create(w, h, true, 0);
  if (!mCutTexture) return;
  const TRect source(0, 0, w, h);
  mPicture->CopyTo(0, 0, &source, mCutTexture);
}

void C_PictureCutEntity::Step(uint32_t) {
  // Replaces the base step, so a cut picture neither moves nor scales by itself and its effect
  // gets no frame move.
  if (!mHidden) StepAlpha();
}

void C_PictureCutEntity::Draw(uint32_t) {
  if (mHidden || !mCutTexture) return;
  // DrawAt takes the centre, so half the cut's size is added: a cut 60 wide at x 100 is centred on
  // 130.
  const float halfW = static_cast<float>(mCutTexture->GetWidth()) / 2;
  const float halfH = static_cast<float>(mCutTexture->GetHeight()) / 2;
  mCutTexture->DrawAt(mPosition.x + halfW, mPosition.y + halfH, mAlpha, mScale, mRotation, 0);
}
