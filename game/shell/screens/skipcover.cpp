/*
 * Uncovers the skip button over time. Init disables the button, lays the cover over it and sets
 * the full width; Update then narrows the cover until it hides itself and enables the button. The
 * hidden flag is the only mark of a finished cover, so Init must run again before the cover can
 * shrink once more.
 */
#include "game/shell/screens/skipcover.h"

#include "core/windows/window.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"

namespace {

constexpr int32_t kTicksPerPixel = 70;

TWindow* SkipButton(TWindow* buttons) { return buttons ? buttons->FindChild("mg_skipbutton", -1) : nullptr; }

}  // namespace

TVec2 C_SkipCover::GetSkipButtonPosition(TWindow* buttons) const {
  TWindow* button = SkipButton(buttons);
  if (!button) return TVec2();
  const TRect rect = button->GetScreenRect();
  return TVec2(static_cast<float>(rect.left), static_cast<float>(rect.top));
}

void C_SkipCover::SetSkipButtonEnabled(bool enable, TWindow* buttons) {
  TWindow* button = SkipButton(buttons);
  if (!button) return;
  if (enable) {
    button->AddFlags(TWindow::kEnabled);
  } else {
    button->RemoveFlags(TWindow::kEnabled);
  }
}

void C_SkipCover::Init(TWindow* buttons) {
  SetSkipButtonEnabled(false, buttons);
  SetPosition(GetSkipButtonPosition(buttons));
  SetSpeedX(0);
  SetSpeedY(0);
  SetPicturePath(kSkipCoverPicture);
  SetId(0);
  SetHidden(false);
  C_UserSettings* settings = GetUserSettings();
  // A tester's cover is hidden straight away, and Update returns at once for a hidden cover.
  if (settings && settings->IsTester()) {
    SetSkipButtonEnabled(true, buttons);
    SetHidden(true);
    return;
  }
  SetVisibleWidth(kFullWidth);
}

void C_SkipCover::Update(int32_t tick, TWindow* buttons, bool force) {
  if (IsHidden()) return;
  const C_PlayerProgress* progress = GetPlayerProgress();
  const float factor = progress ? progress->GetSkipCoverFactor() : 1.0f;
  // The fraction is cut off: a factor of 0.75 gives 52.5, so 52 ticks.
  const uint32_t step = static_cast<uint32_t>(static_cast<float>(kTicksPerPixel) * factor);
  // A forced call takes a pixel at any tick. The zero test must come first, as it keeps the modulo
  // from dividing by zero.
  if (!force && (step == 0 || static_cast<uint32_t>(tick) % step != 0)) return;
  const float width = GetVisibleWidth() - 1;
  if (width <= 0) {
    SetSkipButtonEnabled(true, buttons);
    SetHidden(true);
    return;
  }
  SetVisibleWidth(width);
}
