// The speech bubble at the bottom left: hover labels, remarks on useless
// clicks and notes about the hint.
#include "core/platform/platform.h"
#include "core/text/textlayout.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/screens/screentext.h"

namespace {

constexpr float kBubbleX = 101, kBubbleY = 441;
constexpr int32_t kBalloonMargin = 18;
// Counted from the last step in which `shown` was still set, because StepBubble moves shownAt
// forward until then.
constexpr uint32_t kShortHoldMs = 300, kLongHoldMs = 1900;

}  // namespace

void C_HOLogic::InitBubble() {
  mBubble.shown = 0;
  mBubble.textId = TString();
  mBubble.shownAt = 0;
  mBubble.longHold = 0;
  mBubble.pos = TVec2(kBubbleX, kBubbleY);
  mBubble.layout = std::make_shared<TTextLayout>(TString(), 680, 40, kTextAlignVCenter, TString(kGameFont), 18,
                                                 TColor(1, 1, 1, 1));
  for (size_t i = 0; i < mBubble.balloons.size(); ++i) {
    C_PictureEntity& balloon = mBubble.balloons[i];
    balloon.SetPicturePath(TString::Format(kHOBubblePictureFormat, static_cast<int>(i + 1)));
    balloon.SetId(static_cast<int32_t>(i + 1)).SetCode(-1);
    balloon.SetPosition(TVec2(kBubbleX, kBubbleY));
    balloon.SetSpeedX(0).SetSpeedY(0);
    balloon.SetHidden(true);
  }
}

void C_HOLogic::ShowBubble(const TString& label, bool longHold) {
  const bool tutorialUse = mState == kStateTutorialRunning && mTutorial.active && mTutorial.step == 3;
  // Any other state returns before the bubble is touched, so an earlier text and its remaining
  // time stay as they were.
  if (mState != kStatePlaying && !tutorialUse) return;
  // The layout doubles as the sign that InitBubble has run; without this the SetText below would
  // go through an empty pointer.
  if (!mBubble.layout) InitBubble();
  mBubble.textId = label;
  mBubble.layout->SetText(GetScreenString(label));
  mBubble.layout->Layout();
  mBubble.pos = TVec2(kBubbleX, kBubbleY);
  mBubble.shown = 1;
  mBubble.longHold = longHold ? 1 : 0;

  TRect bounds;
  mBubble.layout->GetBounds(bounds, 1.0f);
  const int32_t w = bounds.right - bounds.left;
  for (C_PictureEntity& balloon : mBubble.balloons) balloon.SetHidden(true);
  // The narrowest balloon that holds the text; the widest when none does.
  C_PictureEntity* chosen = &mBubble.balloons.back();
  // The first match wins, so it is the narrowest only while the balloon pictures are numbered in
  // order of rising width. The test is strict: a text 100 wide needs a picture of at least 119.
  for (C_PictureEntity& balloon : mBubble.balloons)
    if (balloon.GetPictureWidth() > w + kBalloonMargin) {
      chosen = &balloon;
      break;
    }
  chosen->SetHidden(false);
  // Centres the text in the balloon, which itself stays put: a text 100 wide in a balloon of 160
  // starts 30 further right. A text wider than the last balloon gives a negative shift and sticks
  // out on both sides.
  mBubble.pos.x += static_cast<float>((chosen->GetPictureWidth() - w) / 2);
  mBubble.shownAt = Now();
}

void C_HOLogic::EndBubble() {
  mBubble.shown = 0;
  mBubble.shownAt = 0;
}

void C_HOLogic::ShowErrorBubble() {
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return;
  // The range 0 to 2999 divided by 1000 gives an index of 0, 1 or 2, so kHOErrorBubbles needs
  // three entries.
  const uint32_t r = platform->Random() % 3000;
  ShowBubble(kHOErrorBubbles[r / 1000], true);
}

void C_HOLogic::StepBubble(uint32_t now) {
  // Both fields must be clear: a bubble opened while the clock reads 0 has shownAt 0 and is live
  // through `shown` alone.
  if (mBubble.shownAt == 0 && !mBubble.shown) return;
  const uint32_t hold = mBubble.longHold ? kLongHoldMs : kShortHoldMs;
  if (now - mBubble.shownAt >= hold) {
    mBubble.shownAt = 0;
    mBubble.shown = 0;
    return;
  }
  for (C_PictureEntity& balloon : mBubble.balloons) balloon.Step(now);
  // Renewed while the pointer rests; a move lets it run out.
  if (mBubble.shown) mBubble.shownAt = now;
}

void C_HOLogic::DrawBubble(uint32_t now) {
  if (mBubble.shownAt == 0 && !mBubble.shown) return;
  for (C_PictureEntity& balloon : mBubble.balloons) balloon.Draw(now);
  if (mBubble.layout) mBubble.layout->Draw(mBubble.pos, static_cast<float>(mBubble.layout->GetHeight()), 1.0f, 1.0f);
}
