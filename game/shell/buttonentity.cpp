#include "game/shell/buttonentity.h"

#include "core/render/drawtypes.h"
#include "core/render/texture.h"

void C_ButtonEntity::SetPictures(const TString& normal, const TString& over, const TString& third) {
  SetPicturePath(normal);
  mOver = over.IsEmpty() ? nullptr : TTexture::Get(over);
  mThird = third.IsEmpty() ? nullptr : TTexture::Get(third);
}

void C_ButtonEntity::Draw(uint32_t) {
  if (mHidden) return;
  std::shared_ptr<TTexture> picture = mPicture;
  if (mState == kOver && mOver) picture = mOver;
  if (mState == kThird && mThird) picture = mThird;
  if (!picture) return;
  TVec2 at = mPosition;
  if (mCentered)
    at = TVec2(at.x - static_cast<float>(picture->GetWidth()) / 2, at.y - static_cast<float>(picture->GetHeight()) / 2);
  picture->Draw(TDrawParams(at, mAlpha, mScale, kDrawByOrigin));
}
