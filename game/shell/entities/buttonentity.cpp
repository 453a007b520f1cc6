/*
 * Steps and draws the button kinds, and the frame stepper they share with other animated entities.
 * The screen sets mState between frames; Step then moves or fades the button and compares mState
 * with mPreviousState to catch a fresh click, and Draw picks the face from mState. Step must
 * therefore run once after a state change for the click to sound.
 */
#include "game/content/names/contentnames.h"
#include "game/shell/entities/buttonentity.h"

#include <algorithm>

#include "core/anim/animatedsprite.h"
#include "core/render/drawtypes.h"
#include "core/render/texture.h"
#include "core/sound/sound.h"
#include "core/text/textlayout.h"

namespace {

// Flip modes as draw flags: 3 horizontal, 1 vertical, 2 both.
int32_t FlipFlags(int32_t mode) {
  switch (mode) {
    case 3: return kDrawMirrorInBox | kDrawMirrorX;
    case 1: return kDrawMirrorInBox | kDrawMirrorY;
    case 2: return kDrawMirrorInBox | kDrawMirrorX | kDrawMirrorY;
    default: return 0;
  }
}

TVec2 HalfSize(const std::shared_ptr<TTexture>& picture) {
  return TVec2(static_cast<float>(picture->GetWidth()) / 2, static_cast<float>(picture->GetHeight()) / 2);
}

}  // namespace

C_ButtonEntity::~C_ButtonEntity() {
  if (mClickSound) mClickSound->Stop();
}

void C_ButtonEntity::SetPictures(const TString& normal, const TString& over, const TString& click) {
  // The normal picture is set first because empty over and click names fall back to mPicture as it
  // stands here.
  SetPicturePath(normal);
  mOverPicture = over.IsEmpty() ? mPicture : TTexture::Get(over);
  mClickPicture = click.IsEmpty() ? mPicture : TTexture::Get(click);
}

std::shared_ptr<TTexture> C_ButtonEntity::StatePicture() const {
  switch (mState) {
    case kNormal: return mPicture;
    case kOver: return mOverPicture;
    case kClicked: return mClickPicture;
    default: return nullptr;
  }
}

// Relies on mPreviousState still holding the state of the step before: for the states 0, 2, 2 the
// sound starts on the second step and not again on the third.
void C_ButtonEntity::PlayClickSoundOnce() {
  if (mState == kClicked && mClickPicture && mPreviousState != kClicked && mClickSound)
    mClickSound->Play(false, 0.0f);
}

void C_ButtonEntity::EndStep() {
  if (StatePicture()) PlayClickSoundOnce();
  mPreviousState = mState;
}

void C_ButtonEntity::DrawStatePicture(TDrawParams params) {
  const std::shared_ptr<TTexture> picture = StatePicture();
  if (!picture) return;
  // The origin comes from the face being drawn, so faces of different sizes stay centred on the
  // same point.
  if (mCentred) params.origin = HalfSize(picture);
  picture->Draw(params);
}

void C_ButtonEntity::Step(uint32_t) {
  if (mHidden) return;
  if (mSpeedX != 0) mPosition.x += mSpeedX;
  if (mSpeedY != 0) {
    const float target = mPosition.y + mSpeedY;
    // The sign of the speed decides which side of the end counts as arrived: from y 90 at speed 8
    // with the end at 95, the target 98 has passed it, so y becomes 95 and the vertical motion
    // stops.
    const bool arrived = mSpeedY > 0 ? mEndPosition.y <= target : mEndPosition.y >= target;
    if (arrived) {
      mPosition.y = mEndPosition.y;
      mSpeedY = 0;
    } else {
      mPosition.y = target;
    }
  }
  // The move is already made when the trace begins, while the scale change falls between Begin and
  // End.
  mTrace.Begin(mPosition, mScale);
  mScale = std::max(mScale + mScaleSpeed, 0.0f);
  StepAlpha();
  mTrace.End(mPosition, mScale);
  EndStep();
}

void C_ButtonEntity::Draw(uint32_t) {
  if (mHidden) return;
  DrawStatePicture(
      TDrawParams(mTrace.Position(mPosition), mAlpha, mTrace.Scale(mScale), kDrawByOrigin | FlipFlags(mFlipMode)));
}

void C_MCGButtonEntity::Step(uint32_t) {
  if (mHidden) return;
  StepAlpha();
  // The normal picture's size places every state; without it there is no place.
  if (mCentred && !mPicture) {
    // The state is remembered even here, so a click made while the picture is missing does not
    // sound late once one is set.
    mPreviousState = mState;
    return;
  }
  EndStep();
}

void C_MCGButtonEntity::Draw(uint32_t) {
  if (mHidden) return;
  TVec2 centre = mPosition;
  if (mCentred) {
    if (!mPicture) return;
    // The halves are whole pixels (a width of 33 adds 16) and come from the normal picture, so all
    // three faces share one centre.
    centre.x += static_cast<float>(mPicture->GetWidth() / 2);
    centre.y += static_cast<float>(mPicture->GetHeight() / 2);
  }
  if (const std::shared_ptr<TTexture> picture = StatePicture())
    picture->DrawAt(centre.x, centre.y, mAlpha, mScale, mRotation, 0);
}

void C_SelectionMapButtonEntity::SetLabel(const TString& text) {
  mLabel = text;
  mLabelLayout = std::make_shared<TTextLayout>(text, kLocationCountWidth, kLocationCountHeight, 5, TString(kGameFont), 24,
                                               TColor(0.1f, 0.05f, 0.015f, 1.0f));
}

void C_SelectionMapButtonEntity::Step(uint32_t) {
  if (mHidden) return;
  StepAlpha();
  EndStep();
}

void C_SelectionMapButtonEntity::Draw(uint32_t) {
  if (mHidden) return;
  DrawStatePicture(TDrawParams(mPosition, mAlpha, 1.0f, kDrawByOrigin));
  // The label goes on top of the picture and is drawn even when the state has no picture.
  if (mShowLabel && mLabelLayout) {
    const TVec2 at(mPosition.x + static_cast<float>(mLabelOffset.x), mPosition.y + static_cast<float>(mLabelOffset.y));
    mLabelLayout->Draw(at, 30.0f, 1.0f, 1.0f);
  }
}

void C_FishingnetButtonEntity::Step(uint32_t) {
  if (mHidden) return;
  StepAlpha();
  // EndStep is bypassed on purpose of silence: it is the step that would play the click sound.
  mPreviousState = mState;
}

void C_FishingnetButtonEntity::Draw(uint32_t) {
  if (mHidden) return;
  if (mState != kOver && mCutPicture) mCutPicture->DrawAt(mPosition.x, mPosition.y, mAlpha, mScale, mRotation, 0);
}

// Past an end, ping-pong stays on the end frame and turns round, so with last frame 4 it shows 3,
// 4, 4, 3. A loop jumps to the opposite end, in either direction. A plain run rests on the end
// frame, stops and answers true that once.
bool C_FrameStepper::Advance(uint32_t time) {
  if (!running) return false;
  bool ended = false;
  // The first call only starts the clock, so the starting frame gets its full interval.
  if (lastStepTime == 0) lastStepTime = time;
  if (time - lastStepTime >= static_cast<uint32_t>(interval)) {
    frame += step;
    if (frame > lastFrame || frame < 0) {
      const bool pastEnd = frame > lastFrame;
      frame = pastEnd ? lastFrame : 0;
      if (pingPong) {
        step = -step;
      } else if (loop) {
        frame = pastEnd ? 0 : lastFrame;
      } else {
        running = false;
        ended = true;
      }
    }
    // The clock restarts from now, so a late call makes one step and the lost time is not caught
    // up.
    lastStepTime = time;
  }
  return ended;
}

C_AnimButtonEntity::C_AnimButtonEntity() : mSprite(TAnimatedSprite::Create(0)) {}

C_AnimButtonEntity::~C_AnimButtonEntity() {
  if (mSprite && mSprite.use_count() == 1) mSprite->RemoveAllChildren();
}

void C_AnimButtonEntity::Step(uint32_t time) {
  if (mHidden) return;
  StepAlpha();
  // The frames advance in the normal state alone and stand still under the other faces. The state
  // is still remembered, so the next click counts as new.
  if (mState == kNormal) {
    mFrames.Advance(time);
    mPreviousState = mState;
  } else {
    EndStep();
  }
}

void C_AnimButtonEntity::Draw(uint32_t) {
  if (mHidden) return;
  if (mState == kNormal) {
    if (mFrames.IsValidFrame(mFrames.frame) && mSprite) {
      mSprite->SetFrame(mFrames.frame);
      mSprite->Draw(TDrawParams(TVec2(mPosition.x + 4, mPosition.y + 4), 1.0f, 1.0f), -1);
    }
  } else if (const std::shared_ptr<TTexture> picture = StatePicture()) {
    picture->DrawAt(mPosition.x, mPosition.y, mAlpha, mScale, mRotation, 0);
  }
}
