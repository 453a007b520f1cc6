/*
 * Loads a button's pictures and its label, then draws them. The picture is picked from the state
 * at each draw, so changing the state needs no reload.
 */
#include "game/shell/buttonentity.h"

#include "core/render/drawtypes.h"
#include "core/render/texture.h"
#include "core/text/textlayout.h"

namespace {

const TColor kLabelColour(1, 1, 1, 1);
constexpr int32_t kLabelWidth = 60, kLabelHeight = 30, kLabelSize = 18;

}  // namespace

void C_ButtonEntity::SetPictures(const TString& normal, const TString& over, const TString& third) {
  SetPicturePath(normal);
  mOver = over.IsEmpty() ? nullptr : TTexture::Get(over);
  mThird = third.IsEmpty() ? nullptr : TTexture::Get(third);
}

void C_ButtonEntity::SetLabel(const TString& label, const TPoint& offset) {
  // The offset is stored before the early return, so the same text with a new offset moves without
  // building a new layout.
  mLabelOffset = offset;
  if (label == GetLabel()) return;
  mLabel = label.IsEmpty() ? nullptr
                           : std::make_shared<TTextLayout>(label, kLabelWidth, kLabelHeight, 0, "fonts/default.mvec",
                                                           kLabelSize, kLabelColour);
}

TString C_ButtonEntity::GetLabel() const { return mLabel ? mLabel->GetText() : TString(); }

void C_ButtonEntity::Draw(uint32_t) {
  if (mHidden) return;
  // The label goes first, so the picture is painted over it; it is drawn even when there is no
  // picture.
  if (mLabel)
    mLabel->Draw(TVec2(mPosition.x + static_cast<float>(mLabelOffset.x), mPosition.y + static_cast<float>(mLabelOffset.y)),
                 static_cast<float>(kLabelHeight), 1.0f, mAlpha);
  std::shared_ptr<TTexture> picture = mPicture;
  if (mState == kOver && mOver) picture = mOver;
  if (mState == kThird && mThird) picture = mThird;
  if (!picture) return;
  TVec2 at = mPosition;
  // Only the picture is centred, by its own size: 80 x 40 at (100, 100) starts at (60, 80).
  if (mCentered)
    at = TVec2(at.x - static_cast<float>(picture->GetWidth()) / 2, at.y - static_cast<float>(picture->GetHeight()) / 2);
  picture->Draw(TDrawParams(at, mAlpha, mScale, kDrawByOrigin));
}
