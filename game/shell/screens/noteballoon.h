#pragma once
// C_NoteBalloon: a short note in the scenes' speech balloon, shown for a
// while where a screen answers a press that can do nothing (a covered skip
// button, a branch that is not on top): the narrowest balloon picture that
// holds the text. The screen steps it in its frame move and draws it in its
// draw.
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "game/shell/entities/pictureentity.h"

class TTextLayout;

class C_NoteBalloon {
 public:
  static constexpr uint32_t kShownMs = 1900;

  C_NoteBalloon();
  ~C_NoteBalloon();

  // Where the point given to Show lies on the balloon.
  enum class Anchor { kLowerRight, kBottomMiddle };

  // Shows the string-table label's text from the time on, the balloon placed
  // by its anchor at the point (kept on the screen).
  void Show(const char* label, TPoint point, uint32_t now, Anchor anchor = Anchor::kLowerRight);
  void Hide() { mShown = false; }
  bool IsShownAt(uint32_t now) const { return mShown && now - mShownAt < kShownMs; }
  const TString& GetText() const { return mText; }
  const C_PictureEntity& GetBalloon() const { return mBalloon; }

  void Step(uint32_t time);
  void Draw(uint32_t time);

 private:
  C_PictureEntity mBalloon;
  std::shared_ptr<TTextLayout> mLayout;
  TString mLabel;
  TString mText;
  uint32_t mShownAt = 0;
  bool mShown = false;
};
