/*
 * Lays out a note's text, picks a balloon picture to fit it and places both inside the game area.
 * Show does this work and notes the time; Step and Draw compare their own time with it, so all
 * three must be given the same clock. An expired note needs no Hide.
 */
#include "game/shell/screens/noteballoon.h"

#include <algorithm>

#include "core/text/textlayout.h"
#include "game/content/names/contentnames.h"
#include "game/shell/screens/screentext.h"

namespace {

constexpr int32_t kBalloonCount = 4, kBalloonMargin = 18, kNoteSize = 18;
constexpr int32_t kAreaWidth = 800, kAreaHeight = 600;  // the game area

}  // namespace

C_NoteBalloon::C_NoteBalloon() = default;
C_NoteBalloon::~C_NoteBalloon() = default;

void C_NoteBalloon::Show(const char* label, TPoint point, uint32_t now, Anchor anchor) {
  // The same label again keeps its text, layout and picture; only the place and the time are
  // renewed.
  if (!mLayout || mLabel != label) {
    mLabel = label;
    mText = GetScreenString(mLabel);
    mLayout = std::make_shared<TTextLayout>(mText, 800, 48, kTextAlignCenter | kTextAlignVCenter, TString(kGameFont),
                                            kNoteSize, TColor(1, 1, 1, 1));
    // The first layout measures the text in a wide box; the second, below, centres it in the
    // chosen picture.
    mLayout->Layout();
    TRect bounds;
    mLayout->GetBounds(bounds, 1.0f);
    // The narrowest balloon that holds the text; the widest when none does.
    for (int32_t i = 1; i <= kBalloonCount; ++i) {
      mBalloon.SetPicturePath(TString::Format(kHOBubblePictureFormat, static_cast<int>(i)));
      // The picture must be wider than text plus margin: text 100 wide needs more than 118.
      if (mBalloon.GetPictureWidth() > bounds.right - bounds.left + kBalloonMargin) break;
    }
    mBalloon.SetSpeedX(0).SetSpeedY(0);
    mLayout->SetBox(mBalloon.GetPictureWidth(), mBalloon.GetPictureHeight());
    mLayout->Layout();
  }
  const int32_t width = mBalloon.GetPictureWidth(), height = mBalloon.GetPictureHeight();
  const int32_t left = anchor == Anchor::kLowerRight ? point.x - width : point.x - width / 2;
  // A balloon 200 wide with its lower right corner at x 50 would start at -150 and is moved to 0.
  // The inner maximum keeps the upper limit from falling below 0, which clamp does not allow.
  const int32_t x = std::clamp(left, 0, std::max(0, kAreaWidth - width));
  const int32_t y = std::clamp(point.y - height, 0, std::max(0, kAreaHeight - height));
  mBalloon.SetPosition(TVec2(static_cast<float>(x), static_cast<float>(y)));
  mShown = true;
  mShownAt = now;
}

void C_NoteBalloon::Step(uint32_t time) {
  if (IsShownAt(time)) mBalloon.Step(time);
}

void C_NoteBalloon::Draw(uint32_t time) {
  if (!IsShownAt(time) || !mLayout) return;
  mBalloon.Draw(time);
  mLayout->Draw(mBalloon.GetPosition(), static_cast<float>(mLayout->GetHeight()), 1.0f, 1.0f);
}
