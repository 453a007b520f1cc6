#pragma once
// C_SkipCover: the cover over the skip button of the puzzle and mini-game
// screens. The button stays disabled while the cover shows; the cover loses a
// pixel of its 108 every 70 ticks (52 once four rewards were given) and, at
// nothing left, uncovers and enables the button. Testing aids uncover it at once.
#include <cstdint>

#include "core/base/mathtypes.h"
#include "game/content/names/contentnames.h"
#include "game/shell/entities/pictureentity.h"

class TWindow;

class C_SkipCover : public C_PictureCutEntity {
 public:
  static constexpr float kFullWidth = kSkipCoverWidth;

  // buttons: the window under which the screen's frame buttons live.
  void Init(TWindow* buttons);
  void Update(int32_t tick, TWindow* buttons, bool force);
  // The top-left corner of "mg_skipbutton"; (0, 0) without one.
  TVec2 GetSkipButtonPosition(TWindow* buttons) const;
  void SetSkipButtonEnabled(bool enable, TWindow* buttons);
};
