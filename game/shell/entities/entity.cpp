/*
 * Fills an entity from its scene element and derives its size and rectangle from the current
 * picture. The rectangle is worked out afresh on each call, so hit tests follow a moving entity,
 * while scale and rotation play no part in it.
 */
#include "game/shell/entities/entity.h"

#include <algorithm>

#include "core/render/texture.h"
#include "game/content/records.h"

void C_Entity::SetFromElement(const SceneElement& element) {
  mId = element.id;
  mKind = element.kind;
  mCode = element.code;
  mSubCode = element.subCode;
  mElementFlag = element.flag;
  mGroup = element.group;
  mName = element.name;
  mHidden = !element.visibleAtStart;
  mInteractive = element.interactive != 0;
  // Both start equal, so a looping motion returns to where the element placed the picture.
  mPosition = mStartPosition = TVec2(static_cast<float>(element.pos.x), static_cast<float>(element.pos.y));
  mEndPosition = TVec2(static_cast<float>(element.endPos.x), static_cast<float>(element.endPos.y));
  mSpeedX = static_cast<float>(element.speed.x);
  mSpeedY = static_cast<float>(element.speed.y);
  mSoundName = element.sound;
}

void C_Entity::SetPicturePath(const TString& name) {
  mPictureName = name;
  mPicture = TTexture::Get(name);
}

int32_t C_Entity::GetPictureWidth() const { return mPicture ? mPicture->GetWidth() : 0; }
int32_t C_Entity::GetPictureHeight() const { return mPicture ? mPicture->GetHeight() : 0; }

TRect C_Entity::GetRect() const {
  const float w = static_cast<float>(GetPictureWidth()), h = static_cast<float>(GetPictureHeight());
  // Each sum is truncated towards zero as a whole: x 10.6 with width 5 spans 10 to 15, but x -0.5
  // spans 0 to 4, a pixel narrower than the picture.
  return TRect(static_cast<int32_t>(mPosition.x), static_cast<int32_t>(mPosition.y),
               static_cast<int32_t>(mPosition.x + w), static_cast<int32_t>(mPosition.y + h));
}

bool C_Entity::ContainsPoint(const TPoint& point) const { return GetRect().Contains(point); }

TVec2 C_Entity::GetHalfSize() const {
  const TRect rect = GetRect();
  return TVec2(static_cast<float>(rect.GetWidth()) / 2, static_cast<float>(rect.GetHeight()) / 2);
}

void C_Entity::StepAlpha() { mAlpha = std::clamp(mAlpha + mAlphaSpeed, 0.0f, 1.0f); }
