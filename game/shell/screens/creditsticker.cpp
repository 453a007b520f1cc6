/*
 * Shows one credits line at a time by cycling through growing, holding, shrinking and a pause, one
 * Step per tick of the caller. The texts are looked up by name at each use, and a missing one is
 * skipped.
 */
#include "game/shell/screens/creditsticker.h"

#include <iterator>

#include "core/widgets/text.h"
#include "game/content/tables.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/screens/screentext.h"

void C_CreditsTicker::Start(TWindow* controls) {
  mLine = 0;
  mScale = 0;
  ShowCreditsLine(controls);
}

// Leaves mScale alone because it is 0 at both calls: Start sets it, and the shrinking phase ends
// on it.
void C_CreditsTicker::ShowCreditsLine(TWindow* controls) {
  const CreditsLine& line = gCreditsLines[mLine];
  if (TText* title = FindText(controls, "title")) {
    title->SetLabel(GetScreenString(line.roleKey));
    title->SetScale(0);
  }
  if (TText* name = FindText(controls, "name")) {
    name->SetLabel(GetScreenString(line.personKey));
    name->SetScale(0);
  }
  mPhase = kGrowing;
}

void C_CreditsTicker::ApplyTextScale(TWindow* controls) const {
  if (TText* title = FindText(controls, "title")) title->SetScale(mScale);
  if (TText* name = FindText(controls, "name")) name->SetScale(mScale);
}

void C_CreditsTicker::Step(TWindow* controls, int32_t& tick) {
  switch (mPhase) {
    case kGrowing:
      ApplyTextScale(controls);
      mScale += kScaleStep;
      if (mScale >= 1) {
        mScale = 1;
        mPhase = kHolding;
        // The caller adds 1 before the next Step, so the hold first sees 1 and ends when the count
        // reaches kHoldTicks; seeing 0 would end it at once.
        tick = 0;
      }
      break;
    case kHolding:
      if (tick % kHoldTicks == 0) mPhase = kShrinking;
      break;
    case kShrinking:
      ApplyTextScale(controls);
      mScale -= kScaleStep;
      if (mScale <= 0) {
        mScale = 0;
        mPhase = kPause;
        tick = 0;
      }
      break;
    case kPause:
      if (tick % kPauseTicks == 0) {
        // After the last line the first one follows, so the credits repeat for as long as Step is
        // called.
        if (++mLine >= static_cast<int32_t>(std::size(gCreditsLines))) mLine = 0;
        ShowCreditsLine(controls);
      }
      break;
    default:
      break;
  }
}
